#pragma once
// The computer player: plays matches through the same inputs a person uses. In a level
// it pushes the HUD's move stick (and presses jump) as the level's strategy says; it
// waits out the countdown and the pass banner, and answers the results screen with
// restart while matches are still wanted, else home, after which it ends the run.
// It prints one line per finished game and per finished match on stdout:
//   autoplay level=<scene> outcome=<qualified|eliminated> count=<n> target=<n> seconds=<s>
//   match games=<a,b> outcome=<won|lost> stars=<payout>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/autoplay/AutoplayStrategy.h"

namespace Quillmarch {
class GameSceneController;
}
namespace Quillmarch::Character {
class PlayerController;
}

class Joystick;

namespace Quillmarch::Autoplay {

class Autoplay final : public engine::Component {
 public:
  /// Matches to play to their results before the run ends (0: never end).
  int matches = 1;
  /// Plays (steers, answers panels); when false it only counts results and ends the run.
  bool drive = true;
  /// Where the result lines go (stdout by default; tests collect them).
  std::function<void(const std::string&)> output;

  /// Puts a persistent autoplay into the run (one only).
  static Autoplay& Install(int matches, bool drive = true);

  void Awake() override;
  void Update() override;

  int MatchesDone() const { return m_MatchesDone; }

 private:
  void BeginLevel(GameSceneController& level);
  void PlayLevel(GameSceneController& level);
  void AnswerSummary();
  void Print(const std::string& line);
  /// The HUD's move stick (the object named "MoveJoystick"), or null.
  static Joystick* FindMoveStick();

  static constexpr int kSearchEvery = 30;  // frames between two looks for a level

  engine::Ref<GameSceneController> m_Level;
  engine::Ref<Joystick> m_Stick;
  engine::Ref<Character::PlayerController> m_Player;
  std::string m_SearchedScene;
  int m_FramesSinceSearch = 0;
  std::unique_ptr<AutoplayStrategy> m_Strategy;
  bool m_Begun = false;
  bool m_Reported = false;
  bool m_Warned = false;
  bool m_CanInput = false;  // PlayerCanInputEvent came in this level
  int m_MatchesDone = 0;
  double m_SummarySince = -1.0;  // real time the results screen was first seen
  bool m_Answered = false;
  bool m_Quitting = false;
};

}  // namespace Quillmarch::Autoplay
