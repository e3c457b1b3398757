#pragma once
// A tween of one value through a getter and a setter (floats, vectors, colours): the
// start is read when the delay is over, and each frame sets the value between start and
// end. Eases that overshoot carry the value past the end and back.
#include <functional>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/TweenCore.h"

namespace engine {

namespace detail {
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
inline Color LerpUnclamped(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace detail

template <class T>
class ValueTween final : public TweenCore {
 public:
  ValueTween(std::function<T()> getter, std::function<void(const T&)> setter, T end)
      : m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_Given(end), m_End(end) {}

 protected:
  void Begin() override {
    m_Start = m_Getter ? m_Getter() : T{};
    m_End = relative ? m_Start + m_Given : m_Given;
  }
  void Apply(float eased) override {
    if (m_Setter) m_Setter(detail::LerpUnclamped(m_Start, m_End, eased));
  }

 private:
  std::function<T()> m_Getter;
  std::function<void(const T&)> m_Setter;
  T m_Start{};
  T m_Given;  // the end as set (an offset when relative)
  T m_End;
};

}  // namespace engine
