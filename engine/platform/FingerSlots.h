#pragma once
// Touch fingers as the engine numbers them. A platform names a finger with an opaque id
// (SDL's 64-bit finger id, the page's Touch.identifier); the engine's input wants small
// ids, 0 and up, so a finger takes the lowest free slot when it lands and gives it back
// when it lifts. Both front ends keep one of these.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class FingerSlots {
 public:
  /// More fingers than this at once are ignored (no screen reports that many).
  static constexpr int kMaxFingers = 16;

  /// The slot of a finger landing: its own when it is already down, otherwise the lowest
  /// free one; -1 when every slot is taken.
  int Press(int64_t id) {
    if (const int held = Find(id); held >= 0) return held;
    for (size_t i = 0; i < m_Slots.size(); ++i)
      if (!m_Slots[i].down) {
        m_Slots[i] = {id, true};
        return static_cast<int>(i);
      }
    if (m_Slots.size() >= static_cast<size_t>(kMaxFingers)) return -1;
    m_Slots.push_back({id, true});
    return static_cast<int>(m_Slots.size() - 1);
  }

  /// The slot of a finger that is down, or -1 (a finger this table never saw land).
  int Find(int64_t id) const {
    for (size_t i = 0; i < m_Slots.size(); ++i)
      if (m_Slots[i].down && m_Slots[i].id == id) return static_cast<int>(i);
    return -1;
  }

  /// Lifts a finger: its slot (now free for the next finger), or -1 when it was not down.
  int Release(int64_t id) {
    const int slot = Find(id);
    if (slot >= 0) m_Slots[static_cast<size_t>(slot)].down = false;
    return slot;
  }

 private:
  struct Slot {
    int64_t id = 0;
    bool down = false;
  };
  std::vector<Slot> m_Slots;
};

}  // namespace engine
