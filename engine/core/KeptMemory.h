#pragma once

#include <atomic>
#include <cstddef>

// Blocks our allocators keep for reuse (routine frames, the physics library's small blocks)
// are marked unusable under AddressSanitizer while they wait, so a use after release is still
// reported. Elsewhere both calls do nothing.

#if defined(__SANITIZE_ADDRESS__)
#define QM_KEPT_MEMORY_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_KEPT_MEMORY_POISON 1
#endif
#endif

#if defined(QM_KEPT_MEMORY_POISON)
// The sanitizer runtime's entry points (its header is not always installed).
extern "C" void __asan_poison_memory_region(void const volatile* addr, size_t size);
extern "C" void __asan_unpoison_memory_region(void const volatile* addr, size_t size);
#endif

namespace engine {

inline void MarkKeptUnusable([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(QM_KEPT_MEMORY_POISON)
  __asan_poison_memory_region(p, bytes);
#endif
}

inline void MarkKeptUsable([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(QM_KEPT_MEMORY_POISON)
  __asan_unpoison_memory_region(p, bytes);
#endif
}

/// Holds a kept-memory allocator's flag for one scope. The allocators are plain globals
/// reached from any thread the libraries run on, and their critical sections are a few
/// pointer moves, so a spin is enough.
class KeptMemoryLock {
 public:
  explicit KeptMemoryLock(std::atomic_flag& busy) : m_Busy(busy) {
    while (m_Busy.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~KeptMemoryLock() { m_Busy.clear(std::memory_order_release); }
  KeptMemoryLock(const KeptMemoryLock&) = delete;
  KeptMemoryLock& operator=(const KeptMemoryLock&) = delete;

 private:
  std::atomic_flag& m_Busy;
};

}  // namespace engine
