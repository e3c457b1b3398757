#pragma once
// A tween whose start and steps are given as functions: rotations about the object's own
// axes, callbacks on a sequence's timeline, anything made of several values.
#include <functional>

#include "engine/tween/TweenCore.h"

namespace engine {

class FunctionTween final : public TweenCore {
 public:
  FunctionTween(std::function<void()> begin, std::function<void(float)> apply)
      : m_Begin(std::move(begin)), m_Apply(std::move(apply)) {}

 protected:
  void Begin() override {
    if (m_Begin) m_Begin();
  }
  void Apply(float eased) override {
    if (m_Apply) m_Apply(eased);
  }

 private:
  std::function<void()> m_Begin;
  std::function<void(float)> m_Apply;
};

}  // namespace engine
