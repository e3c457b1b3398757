/*
 * Keeps the entry record and the helpers around it. The same list serves as duplicate guard and as
 * ranking, so its order must not be disturbed.
 */
#include "game/environment/LevelCheck.h"

#include <algorithm>

#include "engine/arch/EventBus.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/core/Events.h"
#include "game/flow/GameSceneController.h"

namespace Quillmarch::Environment {

// Record does not test for duplicates itself; callers ask here first.
bool LevelCheck::IsRecorded(const std::string& name) const {
  return std::find(m_PassOrder.begin(), m_PassOrder.end(), name) != m_PassOrder.end();
}

// Places count from 0: the third name recorded gets 2.
int LevelCheck::PlaceOf(const std::string& name) const {
  auto it = std::find(m_PassOrder.begin(), m_PassOrder.end(), name);
  return it == m_PassOrder.end() ? -1 : static_cast<int>(it - m_PassOrder.begin());
}

engine::GameObject& LevelCheck::CharacterOf(engine::Collider& collider) {
  if (engine::Rigidbody* body = collider.AttachedRigidbody()) return body->GetGameObject();
  return collider.GetGameObject();
}

// The handler is tied to this zone's object and unregistered with it, and the Ref covers an object
// that is already gone.
void LevelCheck::RemoveAtGameEnd() {
  engine::Ref<engine::GameObject> self(&GetGameObject());
  engine::EventBus::Global()
      .Register<GameEndingEvent>([self](const GameEndingEvent&) {
        if (self) engine::Object::Destroy(self.Get());
      })
      .UnRegisterWhenGameObjectDestroyed(GetGameObject());
}

// The controller is taken by reference, so a successful lookup is stored in the caller's field and
// not repeated. A failed one is retried on the next call, without a second warning.
GameSceneController* LevelCheck::Controller(engine::Ref<GameSceneController>& controller, GameSceneController* (*find)(),
                                            const char* className) {
  if (!controller) controller = find();
  if (!controller && !m_WarnedNoController) {
    m_WarnedNoController = true;
    engine::Log::Warning("{} on '{}': no {} in the scene; the player's result is not reported", TypeName(), Name(),
                         className);
  }
  return controller.Get();
}

}  // namespace Quillmarch::Environment
