/*
 * Shows a long or endless list through a few cells. m_Cells holds, in order, the cells of the
 * items from m_ItemStart up to but not including m_ItemEnd, and UpdateItems adds or returns cells
 * at either end as the content moves. A change at the front also shifts the content, so that the
 * cells in view stay put. RefillCells starts over at a given item and needs the cell source set
 * first; ScrollToCell sets a goal that LateUpdate steps toward.
 */
#include "engine/ui/LoopScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

QM_REGISTER_COMPONENT(LoopScrollRect);

namespace {
// How far the content bounds reach toward items the list does not hold, so that the edge
// rules of the scroll view only act at the list's real ends.
constexpr float kUnheldReach = 1.0e7f;
// Bounds the work of one UpdateItems call; a longer fill carries on at the next call, which
// LateUpdate makes.
constexpr int kMaxCellChangesPerUpdate = 256;
}  // namespace

void LoopScrollRect::Reflect(FieldVisitor& v) {
  ScrollRect::Reflect(v);
  v("totalCount", m_TotalCount);
  v("spacing", m_Spacing);
  v("horizontalList", m_HorizontalList);
  // The scroll axes follow the list's direction as soon as it is read: an owner may refill
  // the list from its own Awake, before this component's Awake has run.
  SetHorizontalList(m_HorizontalList);
}

void LoopScrollRect::Awake() {
  SetHorizontalList(m_HorizontalList);
  ScrollRect::Awake();
}

void LoopScrollRect::SetHorizontalList(bool horizontal) {
  m_HorizontalList = horizontal;
  m_Horizontal = horizontal;
  m_Vertical = !horizontal;
}

float LoopScrollRect::ViewLength() const {
  Rect v = ViewBounds();
  return m_HorizontalList ? v.width : v.height;
}

float LoopScrollRect::CellLength(RectTransform& cell) const {
  float len = m_HorizontalList ? cell.SizeDelta().x : cell.SizeDelta().y;
  return len > 0.0f ? len : 1.0f;  // a flat cell would let the fill loop run away
}

// Spacing counts between cells but not after the last: three cells of 100 with spacing 10 give 330
// - 10 = 320. An empty list is 0, not minus one spacing.
float LoopScrollRect::ContentLength() const {
  float len = 0.0f;
  for (const auto& c : m_Cells)
    if (RectTransform* rt = c.Get()) len += CellLength(*rt) + m_Spacing;
  return m_Cells.empty() ? 0.0f : len - m_Spacing;
}

// Distance from the start of the first held cell, not of item 0, to the view's leading edge. It
// grows toward the list's end, as the content moves left or up.
float LoopScrollRect::ScrollOffset() const {
  RectTransform* c = m_Content.Get();
  if (!c) return 0.0f;
  return m_HorizontalList ? -c->AnchoredPosition().x : c->AnchoredPosition().y;
}

void LoopScrollRect::SetScrollOffset(float s) {
  RectTransform* c = m_Content.Get();
  if (!c) return;
  Vector2 p = c->AnchoredPosition();
  if (m_HorizontalList)
    p.x = -s;
  else
    p.y = s;
  c->SetAnchoredPosition(p);
}

// Anchors and pivot sit on the leading edge, so a change of length moves only the far end and
// ScrollOffset can be read straight from the anchored position.
void LoopScrollRect::PrepareContent() {
  RectTransform* c = m_Content.Get();
  if (!c) return;
  if (m_HorizontalList) {
    c->SetAnchors({0, 0}, {0, 1});
    c->SetPivot({0, 0.5f});
    c->SetSizeDelta({c->SizeDelta().x, 0});
  } else {
    c->SetAnchors({0, 1}, {1, 1});
    c->SetPivot({0.5f, 1});
    c->SetSizeDelta({0, c->SizeDelta().y});
  }
}

// Has to run after each change to m_Cells: positions are summed from the content's start, and the
// content's length follows from the same cells.
void LoopScrollRect::Layout() {
  float o = 0.0f;
  for (const auto& ref : m_Cells) {
    RectTransform* rt = ref.Get();
    if (!rt) continue;
    Vector2 amin = rt->AnchorMin(), amax = rt->AnchorMax(), pivot = rt->Pivot(), pos = rt->AnchoredPosition();
    if (m_HorizontalList) {
      amin.x = amax.x = 0.0f;
      pivot.x = 0.0f;
      pos.x = o;
    } else {
      amin.y = amax.y = 1.0f;
      pivot.y = 1.0f;
      pos.y = -o;
    }
    rt->SetAnchors(amin, amax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(pos);
    o += CellLength(*rt) + m_Spacing;
  }
  if (RectTransform* c = m_Content.Get()) {
    Vector2 size = c->SizeDelta();
    (m_HorizontalList ? size.x : size.y) = ContentLength();
    c->SetSizeDelta(size);
  }
}

// Leaves m_Cells and the item range to the caller. The cell is parented before ProvideData, so the
// data source fills it in its place in the hierarchy. The missing source is reported once, since
// UpdateItems asks again and again.
RectTransform* LoopScrollRect::NewCell(int index) {
  ILoopScrollPrefabSource* source = m_PrefabSource.Get();
  RectTransform* content = m_Content.Get();
  if (!source || !content) {
    if (!m_WarnedNoSource)
      Log::Warning(fmt::format("UI: list \"{}\" has no {}; it shows no cells", Name(), content ? "cell source (SetPrefabSource)" : "content"));
    m_WarnedNoSource = true;
    return nullptr;
  }
  GameObject* go = source->GetObject(index);
  if (!go) {
    Log::Warning(fmt::format("UI: list \"{}\": the cell source gave no cell for item {}", Name(), index));
    return nullptr;
  }
  go->GetTransform().SetParent(&content->GetTransform(), false);
  RectTransform& rt = RectTransform::Ensure(*go);
  if (ILoopScrollDataSource* data = m_DataSource.Get()) data->ProvideData(go->GetTransform(), index);
  return &rt;
}

void LoopScrollRect::ReturnCell(RectTransform& cell) {
  if (ILoopScrollPrefabSource* source = m_PrefabSource.Get())
    source->ReturnObject(cell.GetTransform());
  else
    Object::Destroy(&cell.GetGameObject());
}

void LoopScrollRect::ClearCells() {
  std::vector<Ref<RectTransform>> cells;
  // Emptied before any cell goes back, so a source that calls into the list meanwhile finds no
  // cells being returned.
  cells.swap(m_Cells);
  for (auto& ref : cells)
    if (RectTransform* rt = ref.Get()) ReturnCell(*rt);
  m_ItemEnd = m_ItemStart;
  Layout();
}

// The offset counts from the start of startIndex; a negative one leaves a gap that UpdateItems
// fills with earlier items, if there are any.
void LoopScrollRect::RefillCells(int startIndex, float offset) {
  m_ScrollingToCell = false;
  ClearCells();
  PrepareContent();
  if (!Endless()) {
    if (m_TotalCount == 0) {
      m_ItemStart = m_ItemEnd = 0;
      return;
    }
    startIndex = std::clamp(startIndex, 0, m_TotalCount - 1);
  }
  m_ItemStart = m_ItemEnd = startIndex;
  StopMovement();
  SetScrollOffset(offset);
  m_PrevPosition = m_Content ? m_Content->AnchoredPosition() : Vector2{};
  UpdateItems();
}

void LoopScrollRect::RefreshCells() {
  ILoopScrollDataSource* data = m_DataSource.Get();
  if (!data) return;
  int index = m_ItemStart;
  for (auto& ref : m_Cells) {
    if (RectTransform* rt = ref.Get()) data->ProvideData(rt->GetTransform(), index);
    // Counts destroyed cells too, so those after them keep their item numbers.
    ++index;
  }
}

// Makes one change per pass and then measures again, until nothing is left to do. m_InUpdate turns
// away calls that come back through OnContentMoved or a cell source, which would otherwise change
// m_Cells in the middle of a step.
bool LoopScrollRect::UpdateItems() {
  if (!m_Content || m_InUpdate) return false;
  m_InUpdate = true;
  const float view = ViewLength();
  bool changed = false;
  auto shiftBy = [&](float ds) { ShiftContent(m_HorizontalList ? Vector2{-ds, 0} : Vector2{0, ds}); };
  for (int guard = 0; guard < kMaxCellChangesPerUpdate; ++guard) {
    const float s = ScrollOffset();
    bool did = false;
    if (s < 0.0f && (Endless() || m_ItemStart > 0)) {
      // A gap before the first cell: bring in the item before it.
      if (RectTransform* cell = NewCell(m_ItemStart - 1)) {
        m_Cells.insert(m_Cells.begin(), Ref<RectTransform>(cell));
        cell->GetTransform().SetAsFirstSibling();  // hierarchy order follows the list's
        --m_ItemStart;
        Layout();
        // At offset -20, a new cell of 100 with spacing 10 brings the offset to 90, and the cells
        // already shown do not move on screen.
        shiftBy(CellLength(*cell) + m_Spacing);
        did = true;
      }
    } else if (m_Cells.size() > 1 && m_Cells.front() && CellLength(*m_Cells.front()) + m_Spacing <= s) {
      // The first cell is wholly out of view before the leading edge.
      RectTransform* cell = m_Cells.front().Get();
      // Measured before ReturnCell, after which the cell belongs to the source or is destroyed.
      float len = CellLength(*cell) + m_Spacing;
      m_Cells.erase(m_Cells.begin());
      ++m_ItemStart;
      ReturnCell(*cell);
      Layout();
      // An offset of 110 with a cell of 100 and spacing 10 ends at 0, which is not below 0, so the
      // next pass does not bring the same cell back.
      shiftBy(-len);
      did = true;
    }
    if (!did) {
      const float length = ContentLength();
      if (length < s + view && (Endless() || m_ItemEnd < m_TotalCount)) {
        if (RectTransform* cell = NewCell(m_ItemEnd)) {
          m_Cells.emplace_back(cell);
          ++m_ItemEnd;
          Layout();
          did = true;
        }
      } else if (m_Cells.size() > 1 && m_Cells.back() && length - CellLength(*m_Cells.back()) - m_Spacing >= s + view) {
        // What remains still reaches the view's end, so the cell just removed is not added again.
        RectTransform* cell = m_Cells.back().Get();
        m_Cells.pop_back();
        --m_ItemEnd;
        ReturnCell(*cell);
        Layout();
        did = true;
      }
    }
    if (!did) break;
    changed = true;
  }
  m_InUpdate = false;
  return changed;
}

Rect LoopScrollRect::ContentBounds() {
  Rect r = ScrollRect::ContentBounds();
  const bool before = Endless() || m_ItemStart > 0;
  const bool after = Endless() || m_ItemEnd < m_TotalCount;
  if (m_HorizontalList) {
    if (before) {
      r.x -= kUnheldReach;
      r.width += kUnheldReach;
    }
    if (after) r.width += kUnheldReach;
  } else {
    // y points up, so later items lie below: they lower the bottom edge, while earlier ones raise
    // the top through the height alone.
    if (after) {
      r.y -= kUnheldReach;
      r.height += kUnheldReach;
    }
    if (before) r.height += kUnheldReach;
  }
  return r;
}

void LoopScrollRect::OnContentMoved() { UpdateItems(); }

void LoopScrollRect::ScrollToCell(int index, float speed) {
  if (!Endless()) {
    if (m_TotalCount <= 0) return;
    index = std::clamp(index, 0, m_TotalCount - 1);
  }
  // Without a positive speed the steps in LateUpdate would never bring the target nearer.
  if (speed <= 0.0f) {
    Log::Warning(fmt::format("UI: list \"{}\": ScrollToCell({}) with speed {}; it needs a positive speed", Name(), index, speed));
    return;
  }
  StopMovement();
  m_ScrollingToCell = true;
  m_ScrollTarget = index;
  m_ScrollSpeed = speed;
}

void LoopScrollRect::OnBeginDrag(PointerEventData& e) {
  m_ScrollingToCell = false;
  ScrollRect::OnBeginDrag(e);
}

void LoopScrollRect::LateUpdate() {
  if (m_ScrollingToCell && m_Content) {
    const float step = m_ScrollSpeed * Engine::Current().GetClock().UnscaledDeltaTime();
    float s = ScrollOffset();
    bool done = false;
    if (m_ScrollTarget >= m_ItemStart && m_ScrollTarget < m_ItemEnd) {
      float target = 0.0f;
      for (int i = m_ItemStart; i < m_ScrollTarget; ++i)
        if (RectTransform* rt = m_Cells[static_cast<size_t>(i - m_ItemStart)].Get()) target += CellLength(*rt) + m_Spacing;
      // Near the list's end the target cannot reach the leading edge without a gap: with 500 of
      // content in a view of 300, a cell at 450 is capped to 200.
      if (!Endless() && m_ItemEnd == m_TotalCount) target = std::min(target, std::max(ContentLength() - ViewLength(), 0.0f));
      const float delta = target - s;
      // Landing exactly within the last step keeps the list from swinging about the target.
      if (std::fabs(delta) <= step) {
        s = target;
        done = true;
      } else {
        s += delta > 0 ? step : -step;
      }
    } else {
      // The target is not held yet, so its distance is unknown; the index gives the direction, and
      // UpdateItems brings in cells on the way.
      s += m_ScrollTarget < m_ItemStart ? -step : step;
    }
    if (!Endless()) {
      const float maxS = ContentLength() - ViewLength();
      if (m_ItemEnd == m_TotalCount && s >= maxS && m_ScrollTarget >= m_ItemStart) {
        s = std::max(maxS, 0.0f);
        done = true;
      }
      if (m_ItemStart == 0 && s <= 0.0f) {
        s = 0.0f;
        // Being at the start ends the scroll only if the target is already held; one further on
        // still has to be reached.
        done = done || m_ScrollTarget < m_ItemEnd;
      }
    }
    SetScrollOffset(s);
    m_PrevPosition = m_Content->AnchoredPosition();
    UpdateItems();
    if (done) m_ScrollingToCell = false;
  }
  ScrollRect::LateUpdate();
  // Runs again because the base class may have moved the content.
  UpdateItems();
}

}  // namespace engine
