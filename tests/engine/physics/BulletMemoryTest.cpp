// Bullet's memory comes from kept free lists: every size and alignment Bullet may ask for
// comes back aligned and whole, a freed small block is handed out again, and big or
// strictly aligned blocks go back to the heap.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/physics/BulletMemory.h"

namespace {

TEST(BulletMemoryTest, BlocksOfEverySizeAndAlignmentAreAlignedWholeAndSmallOnesAreReused) {
  ASSERT_TRUE(engine::physics::KeepBulletMemory());
  struct Case {
    size_t size;
    int alignment;
    bool reused;  // a block freed is the next one given at that size
  };
  for (const Case& c : {Case{1, 16, true}, Case{24, 16, true}, Case{33, 4, true}, Case{2048, 16, true}, Case{2049, 16, false},
                        Case{100000, 16, false}, Case{64, 64, false}, Case{200, 128, false}}) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, alignment " << c.alignment);
    std::vector<void*> blocks;
    for (int i = 0; i < 3; ++i) {
      void* p = btAlignedAlloc(c.size, c.alignment);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % static_cast<std::uintptr_t>(c.alignment), 0u);
      std::memset(p, 0xab, c.size);  // the sanitizer build reports a block shorter than asked
      blocks.push_back(p);
    }
    void* last = blocks.back();
    btAlignedFree(last);
    blocks.pop_back();
    void* again = btAlignedAlloc(c.size, c.alignment);
    if (c.reused) EXPECT_EQ(again, last);
    std::memset(again, 0xcd, c.size);
    btAlignedFree(again);
    for (void* p : blocks) btAlignedFree(p);
  }
  btAlignedFree(nullptr);  // as Bullet's own free, a null is nothing
}

}  // namespace
