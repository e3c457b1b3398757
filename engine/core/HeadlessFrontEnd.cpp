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

namespace {
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

bool HeadlessFrontEnd::BeginFrame() {
  m_FrameStart = Now();
  return true;
}

void HeadlessFrontEnd::EndFrame() {
  m_TotalFrameTime += Now() - m_FrameStart;
  ++m_Frames;
}

void HeadlessFrontEnd::Shutdown() {
  if (m_Options.stats && m_Frames > 0)
    std::printf("stats: frames=%ld mean_cpu_ms=%.4f draw_calls=0 (headless)\n", m_Frames, 1000.0 * m_TotalFrameTime / static_cast<double>(m_Frames));
  if (!m_Options.screenshot) return;
  if (!Hook() || !Hook()(*m_Engine, *m_Options.screenshot))
    Log::Warning("headless run: no screenshot written (use the window front end with SDL_VIDEODRIVER=offscreen)");
}

}  // namespace engine
