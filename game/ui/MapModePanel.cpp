/*
 * Connects both ways of closing the map-mode list, the navigator's back action and the close
 * button, to the same HidePanel call.
 */
#include "game/ui/MapModePanel.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "game/services/Constant.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(MapModePanel);

void MapModePanel::Init() {
  m_CloseBtn = WidgetLookup::Ensure<engine::Button>(*this, "CloseBtn");
  if (auto* nav = GetComponent<engine::FocusNavigator>()) nav->OnBack().AddListener([this] { HidePanel(); });
}

// Init must have run first: with m_CloseBtn still null, no listener would be attached.
void MapModePanel::Start() {
  if (m_CloseBtn) m_CloseBtn->OnClick().AddListener([this] { HidePanel(); });
}

void MapModePanel::ShowPanel(Callback callback) {
  BasePanel::ShowPanel(std::move(callback));
  if (Constant::instance) Constant::instance->changeState(8);
}

}  // namespace Quillmarch::UI
