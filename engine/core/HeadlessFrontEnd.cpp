#include "engine/core/HeadlessFrontEnd.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"

namespace engine {

std::unique_ptr<FrontEnd> FrontEnd::CreateHeadless() { return std::make_unique<HeadlessFrontEnd>(); }

bool HeadlessFrontEnd::Init(Engine& engine, const FrontEndOptions& options) {
  m_Engine = &engine;
  m_Options = options;
  return true;
}

void HeadlessFrontEnd::Shutdown() {
  if (!m_Options.screenshot) return;
  if (!Hook() || !Hook()(*m_Engine, *m_Options.screenshot))
    Log::Warning("headless run: no screenshot written (use the window front end with SDL_VIDEODRIVER=offscreen)");
}

}  // namespace engine
