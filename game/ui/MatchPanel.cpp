/*
 * Runs the waiting screen as two coroutines started by Init, one for the thumbnail strip and one
 * for the preview picture. The list asks the panel for cells through GetObject, fills them through
 * ProvideData and gives them back through ReturnObject, which feeds the pool that GetObject draws
 * from.
 */
#include "game/ui/MatchPanel.h"

#include <fmt/format.h>

#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"  // before the list: its header needs the complete type
#include "engine/ui/LoopScrollRect.h"
#include "game/core/GameCommands.h"
#include "game/ui/IScrollCell.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(MatchPanel);

// The zero is fixed text, not padding: 2 gives "Sprite/scene_02", but 10 would give
// "Sprite/scene_010".
std::string MatchPanel::SpritePath(int index) { return fmt::format("Sprite/scene_0{}", index); }

void MatchPanel::Reflect(engine::FieldVisitor& v) { v("scrollSpeed", scrollSpeed); }

void MatchPanel::Init() {
  m_ScrollView = WidgetLookup::Ensure<engine::LoopScrollRect>(*this, "ScrollRect");
  m_PreviewImage = WidgetLookup::Ensure<engine::Image>(*this, "PriviewImage/Image");
  m_ScrollItem = kCellTemplate;
  if (m_ScrollView) {
    // Both sources are set before the refill, since filling the list needs cells and their data
    // from this panel.
    m_ScrollView->SetPrefabSource(this);
    m_ScrollView->SetDataSource(this);
    m_ScrollView->RefillCells(0, 0.0f);
  }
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
  try {
    return engine::Instantiate(m_ScrollItem);
  } catch (const engine::SceneFileError& e) {
    engine::Log::Warning(std::string("MatchPanel: no thumbnail cell (") + e.what() + ")");
    return nullptr;
  }
}

void MatchPanel::ReturnObject(engine::Transform& cell) {
  engine::GameObject& go = cell.GetGameObject();
  // The parts are told before the cell is switched off and moved, so they still see it in its
  // place in the list.
  for (auto* part : go.GetComponents<IScrollCell>()) part->ScrollCellReturn();
  go.SetActive(false);
  cell.SetParent(&GetTransform(), false);
  pool.push(&go);
}

void MatchPanel::ProvideData(engine::Transform& cell, int idx) {
  for (auto* part : cell.GetGameObject().GetComponents<IScrollCell>()) part->ScrollCellIndex(idx);
}

engine::Routine MatchPanel::AutoScroll() {
  SendCommand(ResumeGameCommand{});  // the level being left may have stopped the clock
  co_await engine::WaitForSecondsRealtime(1.0f);
  // The list is checked again because it may have been destroyed during the one-second wait.
  if (m_ScrollView) m_ScrollView->ScrollToCell(kFarCell, scrollSpeed);
}

engine::Routine MatchPanel::AutoUpdatePreviewImage() {
  int index = 0;
  for (;;) {
    SetPreview(SpritePath(index));
    co_await engine::WaitForSeconds(2.0f);
    // Wraps after the third picture, giving 0, 1, 2, 0; picture 0 appears at once because the wait
    // follows SetPreview.
    index = index + 1 > 2 ? 0 : index + 1;
  }
}

void MatchPanel::SetPreview(const std::string& sprite) {
  if (m_PreviewImage) m_PreviewImage->SetSprite(sprite);
}

const std::string& MatchPanel::PreviewSprite() const {
  // Static, so the returned reference stays valid when there is no image.
  static const std::string none;
  return m_PreviewImage ? m_PreviewImage->Sprite() : none;
}

}  // namespace Quillmarch::UI
