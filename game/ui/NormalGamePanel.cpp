#include "game/ui/NormalGamePanel.h"

#include "engine/arch/EventBus.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/Events.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(NormalGamePanel);

void NormalGamePanel::Init() {
  engine::EventBus::Global()
      .Register<PlayerCanInputEvent>([this](const PlayerCanInputEvent&) { m_CanInput = true; })
      .UnRegisterWhenGameObjectDestroyed(*this);
}

}  // namespace Quillmarch::UI
