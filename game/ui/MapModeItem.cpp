/*
 * Finds the card's widgets in Awake and, in Start, connects the button so that a click starts a
 * match with the list for this platform.
 */
#include "game/ui/MapModeItem.h"

#include "engine/core/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(MapModeItem);

void MapModeItem::Reflect(engine::FieldVisitor& v) {
  v("gameNames", gameNames);
  v("webglGameName", webglGameName);
}

void MapModeItem::Awake() {
  m_PreviewImg = WidgetLookup::Ensure<engine::Image>(*this, "Content/PreviewImg");
  m_ModeText = WidgetLookup::Ensure<engine::Text>(*this, "Content/ModeText");
  m_AgreeBtn = WidgetLookup::Ensure<engine::Button>(*this, "AgreeBtn");
}

const std::vector<std::string>& MapModeItem::Queue() const {
  return engine::Application::IsWeb() ? webglGameName : gameNames;
}

// Relies on Awake having filled m_AgreeBtn. Queue() is read at the click, not here, so the lists
// may still change after Start.
void MapModeItem::Start() {
  if (m_AgreeBtn)
    m_AgreeBtn->OnClick().AddListener([this] { GameProj::Interface().GetSystem<GamePlaySystem>().StartGame(Queue()); });
}

}  // namespace Quillmarch::UI
