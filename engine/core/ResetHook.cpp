/*
 * Passes the callback to the engine's process-wide list and keeps nothing itself.
 */
#include "engine/core/ResetHook.h"

#include "engine/core/Engine.h"

namespace engine {

ResetHook::ResetHook(std::function<void()> reset) { Engine::AddResetHook(std::move(reset)); }

}  // namespace engine
