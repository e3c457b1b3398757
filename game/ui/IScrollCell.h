#pragma once

namespace Quillmarch::UI {

/// What a cell of a recycling list may want to hear from the panel that feeds it. A
/// cell component implements the calls it cares about; the others do nothing.
class IScrollCell {
 public:
  virtual ~IScrollCell() = default;
  /// The cell now shows item `idx` (any integer on an endless list).
  virtual void ScrollCellIndex(int /*idx*/) {}
  /// The cell scrolled out of view and goes back to the pool.
  virtual void ScrollCellReturn() {}
};

}  // namespace Quillmarch::UI
