/*
 * Eliminates the player on contact with the object's sensor. Awake finds the sensor, Start
 * subscribes to it, and OnEnter records each new name before deciding whether to fail the game.
 */
#include "game/flow/Pea_GameOverCheck.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/NeoColliderCheck.h"
#include "game/flow/GameSceneController.h"

namespace Quillmarch {

QM_REGISTER_COMPONENT(Pea_GameOverCheck);

void Pea_GameOverCheck::Reflect(engine::FieldVisitor& v) { v("gamePlayController", gamePlayController); }

void Pea_GameOverCheck::Awake() { m_ColliderCheck = GetComponent<NeoColliderCheck>(); }

void Pea_GameOverCheck::Start() {
  if (!m_ColliderCheck) {
    engine::Log::Warning("Pea_GameOverCheck \"" + Name() + "\": no NeoColliderCheck on its object; it eliminates nobody");
    return;
  }
  // A reference set with the scene wins; the search is just the fallback.
  if (!gamePlayController) gamePlayController = GameSceneController::Find();
  m_ColliderCheck->onEnter.AddListener([this](engine::Collider& c) { OnEnter(c); });
}

void Pea_GameOverCheck::OnEnter(engine::Collider& other) {
  const std::string& name = other.GetGameObject().Name();
  // Names are compared, not objects, so a repeated touch, or a second object of the same name, is
  // dropped here and "Player" can trigger the failure once per block.
  if (std::find(m_PassOrder.begin(), m_PassOrder.end(), name) != m_PassOrder.end()) return;
  m_PassOrder.push_back(name);
  if (name != "Player") return;
  if (gamePlayController)
    gamePlayController->FailGame();
  else
    engine::Log::Warning("Pea_GameOverCheck \"" + Name() + "\": the player touched it, but the scene has no level controller");
}

}  // namespace Quillmarch
