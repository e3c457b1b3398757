#include "engine/arch/EventBus.h"

#include "engine/core/Engine.h"

namespace engine {

EventBus& EventBus::Global() {
  static EventBus bus;
  static const bool hooked = [] {
    Engine::AddResetHook([] { bus.Clear(); });
    return true;
  }();
  (void)hooked;
  return bus;
}

}  // namespace engine
