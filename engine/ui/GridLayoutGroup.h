#pragma once
// GridLayoutGroup: children in cells of one size (the store's skin grid), filled row by
// row (or column by column) from the top-left, as many columns as fit unless a column or
// row count is fixed; the whole block is placed by the child alignment.
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup final : public LayoutGroup {
 public:
  /// Canvas units.
  void SetCellSize(Vector2 s) { m_CellSize = s; }
  Vector2 CellSize() const { return m_CellSize; }
  void SetSpacing(Vector2 s) { m_Spacing = s; }
  void SetConstraint(GridConstraint c, int count) {
    m_Constraint = c;
    m_ConstraintCount = count;
  }
  /// 0 fills rows first, 1 fills columns first.
  void SetStartAxis(int axis) { m_StartAxis = axis; }

  float PreferredSize(int axis) override;
  void ApplyLayout() override;
  void Reflect(FieldVisitor& v) override;

 private:
  void GridShape(int count, float width, int& cols, int& rows) const;

  Vector2 m_CellSize{100, 100};
  Vector2 m_Spacing;
  GridConstraint m_Constraint = GridConstraint::Flexible;
  int m_ConstraintCount = 2;
  int m_StartAxis = 0;
};

}  // namespace engine
