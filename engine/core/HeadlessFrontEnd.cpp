/*
 * Runs the engine without a window: the two frame calls bracket each frame for the timing
 * statistics, and Shutdown prints them if asked. Init must come first, since both frame calls
 * dereference the engine pointer it stores.
 */
#include "engine/core/HeadlessFrontEnd.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"

#include <chrono>
#include <cstdio>

namespace engine {

std::unique_ptr<FrontEnd> FrontEnd::CreateHeadless() { return std::make_unique<HeadlessFrontEnd>(); }

bool HeadlessFrontEnd::Init(Engine& engine, const FrontEndOptions& options) {
  m_Engine = &engine;
  m_Options = options;
  return true;
}

bool HeadlessFrontEnd::BeginFrame() {
  m_Stats.Begin(FrameStats::Steady(*m_Engine, m_Options.statsExcludedScene));
  return true;
}

void HeadlessFrontEnd::EndFrame() { m_Stats.End(FrameStats::Steady(*m_Engine, m_Options.statsExcludedScene)); }

void HeadlessFrontEnd::Shutdown() {
  if (m_Options.stats)
    std::printf("stats: frames=%ld mean_cpu_ms=%.4f mean_wall_ms=%.4f frame_to_frame_ms=%.4f draw_calls=0 (headless; steady frames only)\n",
                m_Stats.Frames(), m_Stats.MeanCpuMs(), m_Stats.MeanWallMs(), m_Stats.MeanIntervalMs());
  if (!m_Options.screenshot) return;
  // An empty std::function throws when called, so the hook is tested first; a hook that returns
  // false leads to the same warning.
  if (!Hook() || !Hook()(*m_Engine, *m_Options.screenshot))
    Log::Warning("headless run: no screenshot written (use the window front end with SDL_VIDEODRIVER=offscreen)");
}

}  // namespace engine
