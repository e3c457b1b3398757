/*
 * Creates the shared bus on first use and registers a hook that empties it.
 */
#include "engine/arch/EventBus.h"

#include "engine/core/ResetHook.h"

namespace engine {

EventBus& EventBus::Global() {
  static EventBus bus;
  static const ResetHook reset([] { bus.Clear(); });
  return bus;
}

}  // namespace engine
