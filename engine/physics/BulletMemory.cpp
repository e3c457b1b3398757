// Bullet's own memory (collision pairs and their child pair algorithms, manifolds, the
// arrays inside them) comes and goes as bodies meet and part, many times a second in a
// busy level. Its blocks up to 2 KiB are kept on free lists per size when Bullet frees
// them and handed out again. A list that runs dry is refilled with a slab of blocks in one
// allocation, a quarter as many as are in use at that size (at least 64 blocks and
// 32 KiB), so a level whose pairs rose to some number while it loaded has room for a
// quarter more before it takes from the heap again: meeting new tiles in play allocates
// nothing. Bigger blocks (the pair cache's tables as they grow) go straight to the heap.
//
// Slabs are never given back: they are linked from a plain global, reachable to the end,
// so the leak checker is quiet. Under the address sanitizer a free block is poisoned, so
// Bullet memory used after its free is still reported.
#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/core/KeptMemory.h"

namespace engine::physics {

namespace {

constexpr std::size_t kStep = 32;    // bytes between kept sizes
constexpr std::size_t kSizes = 64;   // blocks up to 2 KiB are kept
constexpr std::uint32_t kHeap = kSizes;  // the size class of a block that goes back to the heap
constexpr std::size_t kSmallestSlab = 64;     // blocks
constexpr std::size_t kSmallestSlabBytes = 32 * 1024;
constexpr std::size_t kLargestSlab = 4096;

// Every block starts with this, just before what Bullet gets (16 bytes keep its alignment).
struct alignas(16) Header {
  void* link;           // a kept block: the next free one; a heap block: where its memory starts
  std::uint32_t size;   // the size class, or kHeap
};
static_assert(sizeof(Header) == 16);

// Plain globals without destructors: Bullet memory freed while the process exits (a
// thread's arrays) still finds them. The lock is for physics worlds on other threads.
Header* g_Free[kSizes] = {};
std::size_t g_InUse[kSizes] = {};
Header* g_Slabs = nullptr;  // every slab, through the first header of each
std::atomic_flag g_Busy = ATOMIC_FLAG_INIT;

struct Lock : KeptMemoryLock {
  Lock() : KeptMemoryLock(g_Busy) {}
};

void Poison(Header* h, std::size_t size) { MarkKeptUnusable(h + 1, (size + 1) * kStep); }

void Unpoison(Header* h, std::size_t size) { MarkKeptUsable(h + 1, (size + 1) * kStep); }

// Called with the lock held: a slab for size class k, its blocks on the free list.
bool Refill(std::size_t k) {
  const std::size_t blockBytes = sizeof(Header) + (k + 1) * kStep;
  std::size_t n = g_InUse[k] / 4;
  if (n < kSmallestSlab) n = kSmallestSlab;
  if (n * blockBytes < kSmallestSlabBytes) n = kSmallestSlabBytes / blockBytes;
  if (n > kLargestSlab) n = kLargestSlab;
  auto* slab = static_cast<Header*>(std::malloc(sizeof(Header) + n * blockBytes));
  if (!slab) return false;
  slab->link = g_Slabs;
  slab->size = kHeap;
  g_Slabs = slab;
  char* at = reinterpret_cast<char*>(slab + 1);
  for (std::size_t i = 0; i < n; ++i, at += blockBytes) {
    auto* h = reinterpret_cast<Header*>(at);
    h->size = static_cast<std::uint32_t>(k);
    h->link = g_Free[k];
    g_Free[k] = h;
    Poison(h, k);
  }
  return true;
}

void* Allocate(std::size_t bytes, int alignment) {
  if (bytes == 0) bytes = 1;
  const std::size_t align = alignment > 0 ? static_cast<std::size_t>(alignment) : 16;
  if (align <= alignof(Header) && bytes <= kSizes * kStep) {
    const std::size_t k = (bytes - 1) / kStep;
    Lock lock;
    if (!g_Free[k] && !Refill(k)) return nullptr;
    Header* h = g_Free[k];
    Unpoison(h, k);
    g_Free[k] = static_cast<Header*>(h->link);
    ++g_InUse[k];
    return h + 1;
  }
  // Big or more strictly aligned: from the heap, aligned within a block with room to spare.
  const std::size_t pad = align > alignof(Header) ? align : alignof(Header);
  void* base = std::malloc(bytes + sizeof(Header) + pad);
  if (!base) return nullptr;
  const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(base) + sizeof(Header) + pad - 1) & ~(std::uintptr_t(pad) - 1);
  Header* h = reinterpret_cast<Header*>(at) - 1;
  h->link = base;
  h->size = kHeap;
  return h + 1;
}

void Free(void* p) {
  if (!p) return;
  Header* h = static_cast<Header*>(p) - 1;
  if (h->size >= kHeap) {
    std::free(h->link);
    return;
  }
  const std::size_t k = h->size;
  Lock lock;
  h->link = g_Free[k];
  g_Free[k] = h;
  --g_InUse[k];
  Poison(h, k);
}

}  // namespace

bool KeepBulletMemory() {
  static const bool installed = [] {
    btAlignedAllocSetCustomAligned(&Allocate, &Free);
    return true;
  }();
  return installed;
}

}  // namespace engine::physics
