#pragma once
// --stats for both front ends: per steady frame, the main thread's CPU time and the wall
// time from the frame's start to its end, and the wall time from one frame's start to the
// next (what a player feels). Frames while a scene loads (the one that finishes a load
// too: it builds the scene), or in the scene named by FrontEndOptions::statsExcludedScene
// (the start-up notice), are left out.
#include <chrono>
#include <ctime>
#include <string>

namespace engine {

class Engine;

class FrameStats {
 public:
  static double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  }

  /// Starts a frame; `steady` says whether the engine was steady as it began.
  void Begin(bool steady = true) {
    m_StartSteady = steady;
    const auto now = std::chrono::steady_clock::now();
    if (m_LastCounted) {
      m_IntervalSeconds += std::chrono::duration<double>(now - m_Start).count();
      ++m_Intervals;
    }
    m_Start = now;
    m_StartCpu = ThreadCpuSeconds();
  }
  /// Ends the frame begun last; it counts when the engine was steady at both ends.
  void End(bool steady) {
    steady = steady && m_StartSteady;
    m_LastCounted = steady;
    if (!steady) return;
    m_CpuSeconds += ThreadCpuSeconds() - m_StartCpu;
    m_WallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
    ++m_Frames;
  }
  /// True when the engine's frame is a steady one: no scene loading, not in `excludedScene`.
  static bool Steady(Engine& engine, const std::string& excludedScene);

  long Frames() const { return m_Frames; }
  double MeanCpuMs() const { return m_Frames ? m_CpuSeconds * 1000.0 / static_cast<double>(m_Frames) : 0.0; }
  double MeanWallMs() const { return m_Frames ? m_WallSeconds * 1000.0 / static_cast<double>(m_Frames) : 0.0; }
  double MeanIntervalMs() const { return m_Intervals ? m_IntervalSeconds * 1000.0 / static_cast<double>(m_Intervals) : 0.0; }

 private:
  std::chrono::steady_clock::time_point m_Start;
  double m_StartCpu = 0.0;
  double m_CpuSeconds = 0.0, m_WallSeconds = 0.0, m_IntervalSeconds = 0.0;
  long m_Frames = 0, m_Intervals = 0;
  bool m_LastCounted = false;
  bool m_StartSteady = true;
};

}  // namespace engine
