#include "engine/time/Clock.h"

namespace engine {

void Clock::BeginFrame(float realDt) {
  if (realDt < 0.0f) realDt = 0.0f;
  ++m_FrameCount;
  m_UnscaledDeltaTime = realDt;
  m_UnscaledTime += realDt;
  float scaled = realDt * m_TimeScale;
  if (scaled > kMaxDeltaTime) scaled = kMaxDeltaTime;
  m_DeltaTime = scaled;
  m_Time += scaled;
  m_Accumulator += scaled;
}

int Clock::TakeFixedSteps(int maxSteps) {
  // Small epsilon so that 0.0166..+0.0166.. steps land on whole fixed steps without drift.
  const double eps = 1e-7;
  int steps = 0;
  while (m_Accumulator + eps >= m_FixedDeltaTime && steps < maxSteps) {
    m_Accumulator -= m_FixedDeltaTime;
    ++steps;
  }
  if (steps == maxSteps && m_Accumulator >= m_FixedDeltaTime) m_Accumulator = 0.0;  // drop what cannot be caught up
  if (m_Accumulator < 0.0) m_Accumulator = 0.0;
  return steps;
}

void Clock::BeginFixedStep() {
  m_InFixedStep = true;
  m_FixedTime += m_FixedDeltaTime;
}

}  // namespace engine
