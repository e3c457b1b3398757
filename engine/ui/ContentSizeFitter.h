#pragma once
// ContentSizeFitter: sizes its own object to what it holds (a layout group's children, a
// text's lines), on x, y or both; a list's content grows with its rows so that its scroll
// view knows how far it can go. It sets the size about the object's pivot, so anchor the
// object on that axis (a stretched axis keeps its stretch plus the difference).
#include "engine/scene/Component.h"
#include "engine/ui/ILayoutController.h"

namespace engine {

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

class ContentSizeFitter final : public Component, public ILayoutController {
 public:
  void SetFit(FitMode horizontal, FitMode vertical) {
    m_HorizontalFit = horizontal;
    m_VerticalFit = vertical;
  }

  int LayoutPriority() const override { return 0; }
  void ApplyLayout() override;
  void Reflect(FieldVisitor& v) override;
  void Awake() override;

 private:
  FitMode m_HorizontalFit = FitMode::Unconstrained;
  FitMode m_VerticalFit = FitMode::Unconstrained;
};

}  // namespace engine
