#pragma once
// Every scene change the game makes. A load with a wait keeps the old scene on screen
// under the match-making panel for that many seconds of real time (also while the game
// clock stands still), then loads the new scene in the background and replaces the old
// one. The routine runs on the persistent host, so it outlives the scene it replaces.
#include <functional>
#include <string>

#include "engine/time/Routine.h"

namespace Quillmarch {

class SceneController {
 public:
  /// The one instance for the run.
  static SceneController& Instance();
  /// Forgets the instance (tests).
  static void Reset();

  /// Loads `sceneName` after `waitTime` seconds of real time (0: next frame, no
  /// match-making panel); `action`, when given, runs once the new scene has loaded.
  /// Returns at once; overlapping loads run one after the other.
  void Load(const std::string& sceneName, float waitTime, std::function<void()> action = {});

 private:
  static engine::Routine LoadRoutine(std::string sceneName, float waitTime, std::function<void()> callback);
};

}  // namespace Quillmarch
