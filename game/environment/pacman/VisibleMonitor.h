#pragma once
// Tells its owner when the renderer on the same object comes into view of any camera and
// when it leaves the view of all of them.
#include <functional>

#include "engine/scene/Component.h"

namespace Quillmarch::Environment {

class VisibleMonitor final : public engine::Component {
 public:
  std::function<void()> onVisible;
  std::function<void()> onInvisible;

  void OnBecameVisible() override {
    if (onVisible) onVisible();
  }
  void OnBecameInvisible() override {
    if (onInvisible) onInvisible();
  }
};

}  // namespace Quillmarch::Environment
