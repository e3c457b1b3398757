#pragma once
// The goal and pit zones of the course levels, written once over the mode's bot
// controller, count event and level controller. A goal records each arriving character
// once, takes bots out of play, counts, and tells the level controller the player's
// place; a pit does the same for eliminations. The count is sent before the controller is
// told, so the controller's threshold rule decides first when the player's own entry
// reaches the threshold.
#include "engine/arch/EventBus.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/character/PlayerController.h"
#include "game/environment/LevelCheck.h"
#include "game/flow/GameSceneController.h"

namespace Quillmarch::Environment {

template <class Bot, class CountEvent, class SceneController, bool HidesPlayer>
class GoalCheck : public LevelCheck {
 public:
  engine::Ref<GameSceneController> m_GamePlayController;

  void Start() override {
    if (!m_GamePlayController) m_GamePlayController = FindController();
  }

  void OnTriggerEnter(engine::Collider& other) override {
    engine::GameObject& who = CharacterOf(other);
    if (who.CompareTag("Character")) {
      if (!who.GetComponent<Bot>() || IsRecorded(who.Name())) return;
      Record(who.Name());
      who.SetActive(false);
      engine::EventBus::Global().Send(CountEvent(1));
      return;
    }
    if (!who.CompareTag("Player") || IsRecorded(who.Name())) return;
    const std::string name = who.Name();
    Record(name);
    if (HidesPlayer) who.SetActive(false);
    engine::EventBus::Global().Send(CountEvent(1));
    if (name != "Player") return;
    if (auto* c = Controller(m_GamePlayController, &FindController, ControllerClassName())) c->FinishGame(PlaceOf(name));
  }

 protected:
  /// The level controller's class, for the warning when the scene has none.
  virtual const char* ControllerClassName() const = 0;

 private:
  static GameSceneController* FindController() { return engine::FindObjectOfType<SceneController>(); }
};

template <class Bot, class CountEvent, class SceneController>
class PitCheck : public LevelCheck {
 public:
  engine::Ref<GameSceneController> gamePlayController;

  void Reflect(engine::FieldVisitor& v) override { v("gamePlayController", gamePlayController); }

  void OnTriggerEnter(engine::Collider& other) override {
    engine::GameObject& who = CharacterOf(other);
    if (who.CompareTag("Character")) {
      if (!who.GetComponent<Bot>() || IsRecorded(who.Name())) return;
      Record(who.Name());
      who.SetActive(false);
      engine::EventBus::Global().Send(CountEvent(1));
      return;
    }
    if (!who.CompareTag("Player") || !who.GetComponent<Character::PlayerController>()) return;
    if (IsRecorded(who.Name())) return;
    const std::string name = who.Name();
    Record(name);
    engine::EventBus::Global().Send(CountEvent(1));
    if (name != "Player") return;
    if (auto* c = Controller(gamePlayController, &FindController, ControllerClassName())) c->FailGame();
  }

 protected:
  /// The level controller's class, for the warning when the scene has none.
  virtual const char* ControllerClassName() const = 0;

 private:
  static GameSceneController* FindController() { return engine::FindObjectOfType<SceneController>(); }
};

}  // namespace Quillmarch::Environment
