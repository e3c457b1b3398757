#pragma once
// The engine's clocks. Game time runs at real time x time scale; a time scale of 0
// pauses everything that waits on game time while real-time waits go on.
#include <cstdint>

namespace engine {

class Clock {
 public:
  static constexpr float kDefaultFixedStep = 0.02f;
  /// Longest game-time step one frame may take (a stalled frame does not fling bodies).
  static constexpr float kMaxDeltaTime = 1.0f / 3.0f;

  /// Seconds of game time since start (scaled, paused at time scale 0).
  double Time() const { return m_Time; }
  /// Seconds of real time since start.
  double UnscaledTime() const { return m_UnscaledTime; }
  /// Game-time step of this frame in seconds (the fixed step while fixed updates run).
  float DeltaTime() const { return m_InFixedStep ? m_FixedDeltaTime : m_DeltaTime; }
  /// Real-time step of this frame in seconds.
  float UnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
  float TimeScale() const { return m_TimeScale; }
  /// Sets the game clock's rate; 0 pauses. Negative values are treated as 0.
  void SetTimeScale(float scale) { m_TimeScale = scale < 0.0f ? 0.0f : scale; }
  float FixedDeltaTime() const { return m_FixedDeltaTime; }
  void SetFixedDeltaTime(float step) { m_FixedDeltaTime = step > 0.0f ? step : kDefaultFixedStep; }
  /// Game time of the current or last fixed step.
  double FixedTime() const { return m_FixedTime; }
  /// Frames begun since start; the first frame is 1.
  uint64_t FrameCount() const { return m_FrameCount; }
  bool InFixedStep() const { return m_InFixedStep; }

  /// The clock of the running engine (null when none); routines and tools read it.
  static Clock* Current() { return s_Current; }
  static void SetCurrent(Clock* c) { s_Current = c; }

  // Engine-internal: advance one frame by `realDt` seconds of real time.
  void BeginFrame(float realDt);
  // Engine-internal: number of fixed steps due this frame (at most maxSteps), consuming the accumulator.
  int TakeFixedSteps(int maxSteps);
  void BeginFixedStep();
  void EndFixedStep() { m_InFixedStep = false; }
  void Reset() { *this = Clock(); }

 private:
  double m_Time = 0.0;
  double m_UnscaledTime = 0.0;
  double m_FixedTime = 0.0;
  double m_Accumulator = 0.0;
  float m_DeltaTime = 0.0f;
  float m_UnscaledDeltaTime = 0.0f;
  float m_TimeScale = 1.0f;
  float m_FixedDeltaTime = kDefaultFixedStep;
  uint64_t m_FrameCount = 0;
  bool m_InFixedStep = false;
  static inline Clock* s_Current = nullptr;
};

}  // namespace engine
