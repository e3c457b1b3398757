#pragma once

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

}  // namespace engine
