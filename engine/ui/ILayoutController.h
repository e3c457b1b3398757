#pragma once
// A component that sizes or places UI rectangles (layout groups, content size fitters).
// The UI module calls them once per frame, parents before children, and on one object the
// self-sizing ones (priority 0) before those that place children (priority 1).
namespace engine {

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual int LayoutPriority() const = 0;
  virtual void ApplyLayout() = 0;
};

}  // namespace engine
