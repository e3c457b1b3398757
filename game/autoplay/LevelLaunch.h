#pragma once
// What the command line asks of a run: a level scene to play as a one-game match of its
// catalogue row, the computer player, and how many matches end the run.
#include <string>

namespace Quillmarch::Autoplay {

class LevelLaunch {
 public:
  /// The game whose scene (or name) is `sceneName`, or empty when the catalogue has none.
  static std::string GameForScene(const std::string& sceneName);
  /// Sets the run up after the start-up notice: a level scene starts a one-game match of
  /// its row instead of being opened bare; `autoplay` installs the computer player;
  /// `matches` > 0 ends the run once that many matches have reached their results
  /// (negative: 1 with the computer player in a level, else never).
  static void Apply(const std::string& sceneName, bool autoplay, int matches);
};

}  // namespace Quillmarch::Autoplay
