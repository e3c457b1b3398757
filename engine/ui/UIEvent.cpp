#include "engine/ui/UIEvent.h"

#include <algorithm>

namespace engine {

UIEvent::Token UIEvent::AddListener(std::function<void()> fn) {
  Token t = m_Next++;
  m_Entries.push_back({t, std::move(fn)});
  return t;
}

bool UIEvent::RemoveListener(Token token) {
  for (auto& e : m_Entries)
    if (e.token == token && e.fn) {
      e.fn = nullptr;
      m_Dirty = true;
      return true;
    }
  return false;
}

void UIEvent::RemoveAllListeners() {
  for (auto& e : m_Entries) e.fn = nullptr;
  m_Dirty = true;
}

int UIEvent::ListenerCount() const {
  return static_cast<int>(std::count_if(m_Entries.begin(), m_Entries.end(), [](const Entry& e) { return e.fn != nullptr; }));
}

void UIEvent::Invoke() {
  ++m_Depth;
  // The length is read once: handlers added during the walk wait for the next raise.
  const size_t n = m_Entries.size();
  for (size_t i = 0; i < n; ++i) {
    if (!m_Entries[i].fn) continue;
    // Copy: the handler may remove itself, which would destroy the function it runs in.
    std::function<void()> fn = m_Entries[i].fn;
    fn();
  }
  --m_Depth;
  if (m_Depth == 0 && m_Dirty) {
    std::erase_if(m_Entries, [](const Entry& e) { return !e.fn; });
    m_Dirty = false;
  }
}

}  // namespace engine
