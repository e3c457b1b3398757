// Platform finger ids -> the engine's small finger ids: the lowest free slot on landing,
// the same slot for every move of that finger, slots freed by lifting and reused, and
// fingers beyond the table's size (or never seen landing) ignored.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/platform/FingerSlots.h"

namespace {

using engine::FingerSlots;

TEST(FingerSlotsTest, FingersTakeTheLowestFreeSlotAndKeepItUntilLifted) {
  FingerSlots f;
  // Platform ids are opaque: huge, negative, or -1 are all real fingers.
  EXPECT_EQ(f.Press(9000000000LL), 0);
  EXPECT_EQ(f.Press(-1), 1);
  EXPECT_EQ(f.Press(7), 2);
  EXPECT_EQ(f.Press(-1), 1);  // a repeated landing keeps its slot
  EXPECT_EQ(f.Find(-1), 1);
  EXPECT_EQ(f.Find(9000000000LL), 0);

  EXPECT_EQ(f.Release(-1), 1);
  EXPECT_EQ(f.Find(-1), -1);
  EXPECT_EQ(f.Release(-1), -1);  // a second lift of the same finger is nothing
  EXPECT_EQ(f.Find(7), 2);       // the others keep their slots
  EXPECT_EQ(f.Press(42), 1);     // the freed slot goes to the next finger
  EXPECT_EQ(f.Press(43), 3);

  EXPECT_EQ(f.Find(5), -1);  // moves and lifts of a finger never seen landing are ignored
  EXPECT_EQ(f.Release(5), -1);
}

TEST(FingerSlotsTest, MoreFingersThanSlotsAreIgnoredUntilOneLifts) {
  FingerSlots f;
  for (int i = 0; i < FingerSlots::kMaxFingers; ++i) ASSERT_EQ(f.Press(100 + i), i);
  EXPECT_EQ(f.Press(999), -1);
  EXPECT_EQ(f.Find(999), -1);
  EXPECT_EQ(f.Release(100 + 5), 5);
  EXPECT_EQ(f.Press(999), 5);
  EXPECT_EQ(f.Press(1000), -1);
}

}  // namespace
