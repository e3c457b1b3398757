/*
 * Lays children out in equal cells. GridShape turns the child count, width and constraint into
 * columns and rows; PreferredSize measures that block, and ApplyLayout aligns it inside the
 * padding and places each child by its index.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

QM_REGISTER_COMPONENT(GridLayoutGroup);

void GridLayoutGroup::Reflect(FieldVisitor& v) {
  LayoutGroup::Reflect(v);
  v("cellSize", m_CellSize);
  v("spacing", m_Spacing);
  v("constraint", m_Constraint);
  v("constraintCount", m_ConstraintCount);
  v("startAxis", m_StartAxis);
}

// Both results are at least 1, even without children, so callers can divide by them.
void GridLayoutGroup::GridShape(int count, float width, int& cols, int& rows) const {
  // In 64 bits and doubles: a constraint near INT_MAX or a cell a hair wide must give a
  // (silly but) defined shape, not an overflow.
  constexpr int64_t kMaxCells = 1 << 20;
  const int64_t n = std::max(count, 0);
  const int64_t fixed = std::clamp<int64_t>(m_ConstraintCount, 1, kMaxCells);
  int64_t c = 1, r = 1;
  if (m_Constraint == GridConstraint::FixedColumnCount) {
    c = fixed;
  } else if (m_Constraint == GridConstraint::FixedRowCount) {
    // Rounds up: 7 children in 3 rows need 3 columns.
    c = std::max<int64_t>((n + fixed - 1) / fixed, 1);
  } else {
    const double step = static_cast<double>(m_CellSize.x) + m_Spacing.x;
    // One spacing is added to the width because the last column has no gap after it: cells of 100
    // with spacing 10 in 430 give 440 / 110 = 4 columns. The small extra keeps an exact fit from
    // rounding down to one column fewer.
    const double fit = step > 0 ? std::floor((static_cast<double>(width) + m_Spacing.x + 1e-3) / step) : 1.0;
    c = std::isfinite(fit) ? static_cast<int64_t>(std::clamp(fit, 1.0, static_cast<double>(kMaxCells))) : 1;
  }
  r = std::max<int64_t>((n + c - 1) / c, 1);
  // A fixed row count stands even when the children fill fewer rows.
  if (m_Constraint == GridConstraint::FixedRowCount) r = fixed;
  cols = static_cast<int>(c);
  rows = static_cast<int>(r);
}

// The flexible width comes from the child count alone, so 7 children ask for 3 columns. The height
// uses the current width, which therefore has to be set first.
float GridLayoutGroup::PreferredSize(int axis) {
  const int n = static_cast<int>(Children().size());
  int cols = 1, rows = 1;
  if (axis == 0 && m_Constraint == GridConstraint::Flexible) {
    cols = std::max(static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))), 1);  // squarish when free to choose
  } else {
    Rect r = GetGameObject().GetComponent<RectTransform>()->LocalRect();
    GridShape(n, r.width - m_Padding.Along(0), cols, rows);
  }
  if (axis == 0) return m_Padding.Along(0) + static_cast<float>(cols) * m_CellSize.x + static_cast<float>(cols - 1) * m_Spacing.x;
  return m_Padding.Along(1) + static_cast<float>(rows) * m_CellSize.y + static_cast<float>(rows - 1) * m_Spacing.y;
}

void GridLayoutGroup::ApplyLayout() {
  const auto& children = Children();
  if (children.empty()) return;
  Rect r = GetGameObject().GetComponent<RectTransform>()->LocalRect();
  const float availW = r.width - m_Padding.Along(0), availH = r.height - m_Padding.Along(1);
  int cols = 1, rows = 1;
  GridShape(static_cast<int>(children.size()), availW, cols, rows);
  const float blockW = static_cast<float>(cols) * m_CellSize.x + static_cast<float>(cols - 1) * m_Spacing.x;
  const float blockH = static_cast<float>(rows) * m_CellSize.y + static_cast<float>(rows - 1) * m_Spacing.y;
  // Only spare room is shared out by the alignment; a block too large starts at the padding and
  // runs over the far edge.
  const float x0 = m_Padding.left + std::max(availW - blockW, 0.0f) * AlignmentFraction(0);
  const float y0 = m_Padding.top + std::max(availH - blockH, 0.0f) * AlignmentFraction(1);
  for (size_t i = 0; i < children.size(); ++i) {
    const int k = static_cast<int>(i);
    // Filling columns first with 3 rows, child 4 lands in column 1, row 1.
    const int col = m_StartAxis == 0 ? k % cols : k / rows;
    const int row = m_StartAxis == 0 ? k / cols : k % rows;
    SetChildAlongAxis(*children[i], 0, x0 + static_cast<float>(col) * (m_CellSize.x + m_Spacing.x), m_CellSize.x);
    SetChildAlongAxis(*children[i], 1, y0 + static_cast<float>(row) * (m_CellSize.y + m_Spacing.y), m_CellSize.y);
  }
}

}  // namespace engine
