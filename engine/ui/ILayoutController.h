#pragma once
// A component that sizes or places UI rectangles (layout groups, content size fitters).
// The UI module calls them once per frame, parents before children, and on one object the
// self-sizing ones (priority 0) before those that place children (priority 1).
namespace engine {

class ILayoutController {
 public:
  ILayoutController() { ++s_Alive; }
  ILayoutController(const ILayoutController&) = delete;
  ILayoutController& operator=(const ILayoutController&) = delete;
  virtual ~ILayoutController() { --s_Alive; }
  virtual int LayoutPriority() const = 0;
  virtual void ApplyLayout() = 0;

  /// Layout controllers in existence: while there are none (a level's HUD places its
  /// rectangles by anchors alone), the UI module skips its walk of the canvases.
  static int Alive() { return s_Alive; }

 private:
  static inline int s_Alive = 0;
};

}  // namespace engine
