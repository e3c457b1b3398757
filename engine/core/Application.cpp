#include "engine/core/Application.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"

namespace engine {

void Application::Quit() {
  Log::Info("Application quit requested");
  if (Engine::HasCurrent()) Engine::Current().RequestQuit();
}

void Application::QuitWithExitCode(int exitCode) {
  s_ExitCode = exitCode;
  Quit();
}

namespace {
const bool g_ResetHook = (Engine::AddResetHook([] { Application::ClearExitCode(); }), true);
}  // namespace

bool Application::QuitRequested() { return Engine::HasCurrent() && Engine::Current().QuitRequested(); }

}  // namespace engine
