/*
 * Turns a quit into a request on the current engine, which others can poll; with no engine, Quit
 * only logs.
 */
#include "engine/core/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/ResetHook.h"
#include "engine/io/Log.h"

namespace engine {

void Application::Quit() {
  Log::Info("Application quit requested");
  if (Engine::HasCurrent()) Engine::Current().RequestQuit();
}

void Application::QuitWithExitCode(int exitCode) {
  // Stored before the request, and kept even when no engine is current.
  s_ExitCode = exitCode;
  Quit();
}

namespace {
const ResetHook g_Reset([] { Application::ClearExitCode(); });
}  // namespace

bool Application::QuitRequested() { return Engine::HasCurrent() && Engine::Current().QuitRequested(); }

}  // namespace engine
