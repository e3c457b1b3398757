#include <atomic>
#include <new>

#include "engine/core/KeptMemory.h"
#include "engine/time/Routine.h"

namespace engine::RoutineFrames {

namespace {

constexpr std::size_t kStep = 64;     // bytes between sizes
constexpr std::size_t kSizes = 32;    // frames up to 2 KiB are kept

constexpr std::size_t kSmallestSlab = 8;  // blocks

struct Block {
  Block* next;
};

// Plain globals without destructors: a frame that ends while the process exits still
// finds them. Routines run on the engine's thread; the lock is for engines on others.
Block* g_Free[kSizes] = {};
std::size_t g_InUse[kSizes] = {};
// A list that runs dry is refilled with a slab of blocks made in one allocation, a quarter
// as many as are in use at that size (at least kSmallestSlab): the routines a level starts
// while it loads leave room for those it starts in play. Slabs are linked from here
// through their first block, so they stay reachable to the end.
Block* g_Slabs = nullptr;
std::atomic_flag g_Busy = ATOMIC_FLAG_INIT;

struct Lock : KeptMemoryLock {
  Lock() : KeptMemoryLock(g_Busy) {}
};

std::size_t SizeIndex(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }

void Poison(Block* b, std::size_t bytes) {
  MarkKeptUnusable(reinterpret_cast<char*>(b) + sizeof(Block), bytes - sizeof(Block));
}

void Unpoison(Block* b, std::size_t bytes) { MarkKeptUsable(b, bytes); }

// Called with the lock held.
void Refill(std::size_t k) {
  const std::size_t bytes = (k + 1) * kStep;
  const std::size_t n = g_InUse[k] / 4 > kSmallestSlab ? g_InUse[k] / 4 : kSmallestSlab;
  char* slab = static_cast<char*>(::operator new(kStep + n * bytes));
  auto* head = reinterpret_cast<Block*>(slab);
  head->next = g_Slabs;
  g_Slabs = head;
  for (std::size_t i = 0; i < n; ++i) {
    auto* b = reinterpret_cast<Block*>(slab + kStep + i * bytes);
    b->next = g_Free[k];
    g_Free[k] = b;
    Poison(b, bytes);
  }
}

}  // namespace

void* Allocate(std::size_t size) {
  const std::size_t k = SizeIndex(size);
  if (k >= kSizes) return ::operator new(size);
  const std::size_t bytes = (k + 1) * kStep;
  Lock lock;
  if (!g_Free[k]) Refill(k);
  Block* b = g_Free[k];
  Unpoison(b, bytes);
  g_Free[k] = b->next;
  ++g_InUse[k];
  return b;
}

void Free(void* p, std::size_t size) noexcept {
  if (!p) return;
  const std::size_t k = SizeIndex(size);
  if (k >= kSizes) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<Block*>(p);
  Lock lock;
  b->next = g_Free[k];
  g_Free[k] = b;
  --g_InUse[k];
  Poison(b, (k + 1) * kStep);
}

}  // namespace engine::RoutineFrames
