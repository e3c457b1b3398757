#pragma once
// What the qualification and elimination zones share: the record of who entered, in
// order and each name once; the character a collider belongs to; a level controller
// that is looked up once and warned about once when missing; and the removal at game end
// that some zones use, so the old scene, which keeps running under the next load,
// reports nothing more through them.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace Quillmarch {
class GameSceneController;
}

namespace Quillmarch::Environment {

class LevelCheck : public engine::Component {
 public:
  /// Room for every character of a level, so recording one in play allocates nothing.
  LevelCheck() { m_PassOrder.reserve(32); }

  /// Names of the characters recorded, in the order they entered.
  std::vector<std::string> m_PassOrder;

  bool IsRecorded(const std::string& name) const;
  /// Position of `name` in the record, or -1.
  int PlaceOf(const std::string& name) const;

  /// The object a collider belongs to as a character: its body's object, or its own.
  static engine::GameObject& CharacterOf(engine::Collider& collider);

 protected:
  void Record(const std::string& name) { m_PassOrder.push_back(name); }
  /// Destroys this zone's object when the game ends (GameEndingEvent on the global bus).
  void RemoveAtGameEnd();
  /// `controller` when set, else `find()`; warns once, naming the zone, when there is none.
  GameSceneController* Controller(engine::Ref<GameSceneController>& controller, GameSceneController* (*find)(),
                                  const char* className);

 private:
  bool m_WarnedNoController = false;
};

}  // namespace Quillmarch::Environment
