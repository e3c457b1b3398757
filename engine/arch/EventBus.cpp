#include "engine/arch/EventBus.h"

#include <algorithm>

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

void EventBus::HandlerList::Dispatch(const void* e) {
  ++depth;
  const size_t n = entries.size();  // handlers added while sending wait for the next send
  try {
    for (size_t i = 0; i < n; ++i) {
      if (!entries[i].fn) continue;
      auto fn = entries[i].fn;  // a handler may remove itself
      fn(e);
    }
  } catch (...) {
    --depth;
    throw;
  }
  --depth;
  if (depth == 0 && dirty) {
    std::erase_if(entries, [](const Entry& x) { return !x.fn; });
    dirty = false;
  }
}

void EventBus::HandlerList::Remove(uint64_t id) {
  for (auto& x : entries)
    if (x.id == id) x.fn = nullptr;
  if (depth == 0)
    std::erase_if(entries, [](const Entry& x) { return !x.fn; });
  else
    dirty = true;
}

size_t EventBus::HandlerList::Count() const {
  return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [](const Entry& x) { return static_cast<bool>(x.fn); }));
}

}  // namespace engine
