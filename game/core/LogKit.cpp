/*
 * Passes a message on to the engine log only when openLog is set and the level lies within
 * minLevel and maxLevel, both included.
 */
#include "game/core/LogKit.h"

#include "engine/core/ResetHook.h"
#include "engine/io/Log.h"

namespace {
// The switch and range are static, so without this hook one test's settings would carry into the
// next.
const engine::ResetHook g_Reset([] { LogKit::Reset(); });
}  // namespace

void LogKit::LogInfo(std::string_view msg, int level) {
  if (openLog && CanShowLog(level)) engine::Log::Info(msg);
}

void LogKit::LogWarning(std::string_view msg, int level) {
  if (openLog && CanShowLog(level)) engine::Log::Warning(msg);
}

void LogKit::LogError(std::string_view msg, int level) {
  if (openLog && CanShowLog(level)) engine::Log::Error(msg);
}

std::string LogKit::GetColorString(LogColor color) {
  switch (color) {
    case LogColor::Red: return "red";
    case LogColor::Green: return "green";
    case LogColor::Cyan: return "cyan";
    default: return "white";  // White, Normal and every other value
  }
}
