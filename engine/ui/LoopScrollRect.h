#pragma once
// LoopScrollRect: a scroll view over a long (or endless) list that keeps only the cells
// in view. When a cell scrolls out it goes back to the owner (ReturnObject); when a gap
// opens at an edge the owner hands out a cell (GetObject) and fills it (ProvideData), so
// a list of thousands of items costs a screenful of cells. Cells are laid out one after
// another along the list's axis, from the top (vertical) or the left (horizontal), with
// `spacing` between them; each keeps its own size along the axis.
//
// totalCount < 0 makes the list endless in both directions. ScrollToCell moves the list
// toward an item at a steady speed, producing cells on the way; the match-making strip
// asks for a far item so that it simply scrolls on for as long as it is shown.
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/LoopScrollSource.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

class LoopScrollRect final : public ScrollRect {
 public:
  /// Number of items; negative for an endless list.
  int TotalCount() const { return m_TotalCount; }
  void SetTotalCount(int count) { m_TotalCount = count; }
  /// Canvas units between cells.
  float Spacing() const { return m_Spacing; }
  void SetSpacing(float s) { m_Spacing = s; }
  /// Lays the list out left to right instead of top to bottom.
  void SetHorizontalList(bool horizontal);
  bool IsHorizontalList() const { return m_HorizontalList; }

  void SetPrefabSource(ILoopScrollPrefabSource* source) { m_PrefabSource = source; }
  void SetDataSource(ILoopScrollDataSource* source) { m_DataSource = source; }

  /// Returns every cell and fills the view again from item `startIndex`, whose leading
  /// edge is put `offset` canvas units before the viewport's leading edge.
  void RefillCells(int startIndex = 0, float offset = 0.0f);
  /// Gives every shown cell its data again (after the data changed).
  void RefreshCells();
  /// Returns every cell.
  void ClearCells();
  /// Scrolls toward item `index` at `speed` canvas units per second of real time, until
  /// its leading edge meets the viewport's (or the list's end stops it). A drag stops it.
  void ScrollToCell(int index, float speed);
  bool IsScrollingToCell() const { return m_ScrollingToCell; }
  /// The first and one past the last item shown.
  int FirstItem() const { return m_ItemStart; }
  int EndItem() const { return m_ItemEnd; }
  int CellCount() const { return static_cast<int>(m_Cells.size()); }
  /// Distance the list has scrolled past the first shown cell's leading edge, canvas units.
  float ScrollOffset() const;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void LateUpdate() override;
  void OnBeginDrag(PointerEventData& e) override;

 protected:
  Rect ContentBounds() override;
  void OnContentMoved() override;

 private:
  int Axis() const { return m_HorizontalList ? 0 : 1; }
  bool Endless() const { return m_TotalCount < 0; }
  float ViewLength() const;
  float CellLength(RectTransform& cell) const;
  float ContentLength() const;
  void SetScrollOffset(float s);
  void PrepareContent();
  void Layout();
  RectTransform* NewCell(int index);
  void ReturnCell(RectTransform& cell);
  /// Adds and removes cells at both ends until the view is covered; true if anything changed.
  bool UpdateItems();

  int m_TotalCount = -1;
  float m_Spacing = 0.0f;
  bool m_HorizontalList = false;
  Ref<ILoopScrollPrefabSource> m_PrefabSource;
  Ref<ILoopScrollDataSource> m_DataSource;
  std::vector<Ref<RectTransform>> m_Cells;
  int m_ItemStart = 0;
  int m_ItemEnd = 0;
  bool m_ScrollingToCell = false;
  int m_ScrollTarget = 0;
  float m_ScrollSpeed = 0.0f;
  bool m_InUpdate = false;
  bool m_WarnedNoSource = false;
};

}  // namespace engine
