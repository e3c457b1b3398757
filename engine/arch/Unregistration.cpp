/*
 * Ends a registration by running its callback once, whichever copy of the token is used, since
 * copies share one state. Tying a token to an object stores a copy in a trigger component, added
 * on first use.
 */
#include "engine/arch/Unregistration.h"

#include "engine/arch/UnRegisterOnDestroyTrigger.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

QM_REGISTER_COMPONENT(UnRegisterOnDestroyTrigger);

void Unregistration::UnRegister() const {
  if (!m_State || !m_State->fn) return;
  auto fn = std::move(m_State->fn);
  // Cleared before the call, so a callback that unregisters again finds nothing to run.
  m_State->fn = nullptr;
  fn();
}

const Unregistration& Unregistration::UnRegisterWhenGameObjectDestroyed(GameObject& go) const {
  auto* trigger = go.GetComponent<UnRegisterOnDestroyTrigger>();
  if (!trigger) trigger = go.AddComponent<UnRegisterOnDestroyTrigger>();
  trigger->Add(*this);
  return *this;
}

const Unregistration& Unregistration::UnRegisterWhenGameObjectDestroyed(const Component& c) const {
  return UnRegisterWhenGameObjectDestroyed(c.GetGameObject());
}

void UnRegisterOnDestroyTrigger::OnDestroy() {
  // Moved out first, so an Add made by a callback cannot disturb the loop.
  auto pending = std::move(m_Pending);
  for (auto& u : pending) u.UnRegister();
}

}  // namespace engine
