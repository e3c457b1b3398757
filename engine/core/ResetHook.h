#pragma once
// A reset for process-wide state (a singleton, a cache) that Engine::ResetProcessState runs,
// so each test starts afresh. Declared where the state lives, from a static initialiser:
//   namespace { const engine::ResetHook g_Reset([] { Cache().clear(); }); }
// or, for state made on first use, as a function-local static next to it.
#include <functional>

namespace engine {

class ResetHook {
 public:
  explicit ResetHook(std::function<void()> reset);
  ResetHook(const ResetHook&) = delete;
  ResetHook& operator=(const ResetHook&) = delete;
};

}  // namespace engine
