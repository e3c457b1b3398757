// A steady headless frame allocates nothing: every heap allocation on the test's thread
// is counted over 600 frames of a scene that is already running.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/scene/SceneManager.h"
#include "support/GameFixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook entry point (its header is not always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

thread_local bool t_Counting = false;
std::atomic<long> g_Allocations{0};

void Count() {
  if (t_Counting) g_Allocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every allocation (new and malloc alike) passes its hooks.
namespace {
void OnMalloc(const volatile void*, size_t) { Count(); }
void OnFree(const volatile void*) {}
const int g_Hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace
#else
// Elsewhere the counting allocator replaces the global operator new.
void* operator new(std::size_t size) {
  Count();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

class SteadyFrameAllocationTest : public qmtest::GameTest {};

TEST_F(SteadyFrameAllocationTest, GalleryAndUIGalleryRunSixHundredFramesWithoutAllocating) {
  // The counter sees an allocation when there is one.
  t_Counting = true;
  auto* probe = new std::string(100, 'x');
  t_Counting = false;
  delete probe;
  ASSERT_GT(g_Allocations.load(), 0) << "the counting allocator is not in place";
  for (const char* scene : {"Gallery", "UIGallery"}) {
    SCOPED_TRACE(scene);
    Eng().Scenes().LoadSceneAsync(scene);
    Step(120);  // loaded, woken, pools and caches filled
    g_Allocations = 0;
    t_Counting = true;
    Step(600);
    t_Counting = false;
    EXPECT_EQ(g_Allocations.load(), 0) << "heap allocations over 600 steady frames of " << scene;
  }
}

}  // namespace
