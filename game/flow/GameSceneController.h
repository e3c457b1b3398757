#pragma once
// The level controller: one per game scene. It takes the game's catalogue row from the
// match sequence, keeps the game's trigger count (raised by the scene's checks and
// pickups through the mode's count event), ends the game by itself when the count
// reaches the row's threshold, and runs the short closing sequence when the game is won
// or lost: freeze the player's input, pause the game, show the result, report to the
// match sequence. The closing sequences wait on real time, so they run while the game
// clock stands at 0.
#include "engine/arch/Bindable.h"
#include "engine/arch/EventBus.h"
#include "engine/scene/Component.h"
#include "game/flow/GamePlayItem.h"

namespace engine {
class GameObject;
}

namespace Quillmarch {

class GameSceneController : public engine::Component {
 public:
  /// Real-time seconds of the finish sequence: before the pass banner, and the banner itself.
  static constexpr float kFinishPauseWait = 0.5f;
  static constexpr float kPassBannerWait = 2.0f;
  /// Real-time seconds between an elimination and its report.
  static constexpr float kFailWait = 1.0f;
  /// The player's object is renamed so that end checks, which know it by "Player", ignore it.
  static constexpr const char* kOldPlayerName = "OldPlayer";

  /// The current game's catalogue row; set as the first thing when the controller starts.
  GamePlayItemPtr gameData;
  /// Set once the game has been finished or failed: a second ending is ignored.
  bool triggered = false;
  /// Goals reached, eliminations or pea points counted in this game.
  engine::Bindable<int> TriggerCount{0};

  /// The scene's level controller (the first among the loaded objects), or null.
  static GameSceneController* Find();

  void Start() final { OnStart(); }

  /// The player qualified at placing `order` (0 for the first; -1 from the threshold rule).
  virtual void FinishGame(int order);
  /// The player was eliminated.
  virtual void FailGame();

  /// True between the start of a closing sequence and its report (tests, autoplay).
  bool SequenceRunning() const { return m_SequenceRunning; }

 protected:
  /// The start step: the row, the emptied effect pools, the threshold rule.
  virtual void OnStart();
  /// What every counting mode adds: the gameplay music and the preparation countdown.
  void BeginPlay();
  /// Adds each `E`'s count to the trigger count, for as long as this object lives.
  template <class E>
  void CountOn() {
    engine::EventBus::Global()
        .Register<E>([this](const E& e) { TriggerCount.SetValue(TriggerCount.Value() + e.count); })
        .UnRegisterWhenGameObjectDestroyed(*this);
  }

 private:
  void ApplyThreshold(int value);
  void Freeze();
  engine::Routine FinishSequence(int order);
  engine::Routine FailSequence();
  static engine::GameObject* FindPlayerObject();

  bool m_SequenceRunning = false;
};

}  // namespace Quillmarch
