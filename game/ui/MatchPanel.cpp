#include "game/ui/MatchPanel.h"

#include <fmt/format.h>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "game/core/GameCommands.h"
#include "engine/ui/Image.h"
#include "game/ui/MatchPanelItem.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(MatchPanel);

std::string MatchPanel::SpritePath(int index) { return fmt::format("Sprite/scene_0{}", index); }

void MatchPanel::Reflect(engine::FieldVisitor& v) { v("scrollSpeed", scrollSpeed); }

void MatchPanel::Init() {
  m_PreviewImage = WidgetLookup::Ensure<engine::Image>(*this, "PriviewImage/Image");
  StartCoroutine(AutoScroll());
  StartCoroutine(AutoUpdatePreviewImage());
}

engine::GameObject* MatchPanel::GetObject(int) {
  while (!pool.empty()) {
    engine::GameObject* cell = pool.top().Get();
    pool.pop();
    if (!cell) continue;  // destroyed while parked
    cell->SetActive(true);
    return cell;
  }
  return engine::Instantiate("UI/MatchPanelItem");
}

void MatchPanel::ReturnObject(engine::GameObject& cell) {
  cell.SetActive(false);
  cell.GetTransform().SetParent(&GetTransform(), false);
  pool.push(&cell);
}

void MatchPanel::ProvideData(engine::GameObject& cell, int idx) {
  for (auto* item : cell.GetComponents<MatchPanelItem>()) item->ScrollCellIndex(idx);
}

engine::Routine MatchPanel::AutoScroll() {
  SendCommand(ResumeGameCommand{});
  co_await engine::WaitForSecondsRealtime(1.0f);
}

engine::Routine MatchPanel::AutoUpdatePreviewImage() {
  int index = 0;
  for (;;) {
    SetPreview(SpritePath(index));
    co_await engine::WaitForSeconds(2.0f);
    index = index + 1 > 2 ? 0 : index + 1;
  }
}

void MatchPanel::SetPreview(const std::string& sprite) {
  if (m_PreviewImage) m_PreviewImage->SetSprite(sprite);
}

const std::string& MatchPanel::PreviewSprite() const {
  static const std::string none;
  return m_PreviewImage ? m_PreviewImage->Sprite() : none;
}

}  // namespace Quillmarch::UI
