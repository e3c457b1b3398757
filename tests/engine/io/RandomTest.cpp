/*
 * Checks Random in two ways: exact sequences for known seeds, and bounds and spread over thousands
 * of draws from ranges and shapes. Each generator starts from a fixed seed, so a run repeats the
 * same draws and a failure can be reproduced.
 */
#include "engine/io/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace engine {
namespace {

// Enough draws to meet every value of a small range: the chance of missing a given one of ten is
// 0.9 to the power 4000, practically zero.
constexpr int kDraws = 4000;

TEST(RandomTest, SequencesMatchTheReferenceGeneratorOnEveryPlatform) {
  // Worked out independently from the published xoshiro128** and splitmix64; a change
  // here breaks every recorded replay.
  struct Case {
    std::uint64_t Seed;
    std::vector<std::uint32_t> First;
  };
  const Case cases[] = {
      {0, {0xdec9045du, 0x9a089d75u, 0xab77d362u, 0xc3e16405u}},
      {42, {0x69e85a2au, 0xf843fad0u, 0x0105185fu, 0x8a1f1ea6u}},
      {0xDEADBEEFu, {0xa9c3d393u, 0x9d8f8341u, 0x818871d8u, 0x7e10181eu}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Seed);
    Random random(c.Seed);
    std::vector<std::uint32_t> drawn;
    for (std::size_t i = 0; i < c.First.size(); ++i) drawn.push_back(random.NextUInt());
    EXPECT_EQ(drawn, c.First);
  }
  Random forRange(42);
  std::vector<int> ranged;
  for (int i = 0; i < 8; ++i) ranged.push_back(forRange.Range(0, 100));
  // Pins the mapping to a range as well as the raw draws. The first draw for seed 42, 0x69e85a2a,
  // is about 0.414 of 2^32, and times 100 that gives 41. A remainder by 100 would give 14 and
  // change every replay.
  EXPECT_EQ(ranged, (std::vector<int>{41, 96, 0, 53, 65, 59, 68, 52}));
}

TEST(RandomTest, ReseedingAndTheGlobalSourceReplayTheSameSequence) {
  Random a(1234);
  const float first = a.Value();
  // A second kind of draw after the first shows that reseeding restores the whole state and not
  // just the next value.
  const Vector3 onSphere = a.OnUnitSphere();
  a.Seed(1234);
  EXPECT_EQ(a.Value(), first);
  EXPECT_EQ(a.OnUnitSphere(), onSphere);
  EXPECT_EQ(a.InitialSeed(), 1234u);

  Random::SeedGlobal(99);
  Random local(99);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Random::Global().Range(-1000, 1000), local.Range(-1000, 1000));
  EXPECT_NE(Random(1).NextUInt(), Random(2).NextUInt());
}

TEST(RandomTest, IntRangeStaysInBoundsAndReachesEveryValue) {
  struct Case {
    int Min;
    int Max;
  };
  // The upper bound is excluded. An empty range such as {5, 5} and a reversed one such as {7, 3}
  // both give Min, unlike the float version, which takes its bounds in either order.
  const Case cases[] = {{0, 10}, {-5, 5}, {3, 4}, {5, 5}, {7, 3},
                        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
                        {std::numeric_limits<int>::max() - 2, std::numeric_limits<int>::max()}};
  Random random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.Min << ", " << c.Max << ")");
    std::set<int> seen;
    for (int i = 0; i < kDraws; ++i) {
      const int value = random.Range(c.Min, c.Max);
      if (c.Max <= c.Min) {
        ASSERT_EQ(value, c.Min);
      } else {
        ASSERT_GE(value, c.Min);
        ASSERT_LT(value, c.Max);
      }
      seen.insert(value);
    }
    // Widened first, because the full int range spans 4294967295, which overflows an int.
    const std::int64_t span = static_cast<std::int64_t>(c.Max) - c.Min;
    if (span > 0 && span <= 10) {
      EXPECT_EQ(static_cast<std::int64_t>(seen.size()), span);
    }
  }
}

TEST(RandomTest, FloatRangeStaysInsideEitherOrderOfBounds) {
  struct Case {
    float A;
    float B;
  };
  const Case cases[] = {{0.0f, 1.0f}, {-2.5f, 2.5f}, {1.0f, 1.0f}, {5.0f, -5.0f}, {0.1f, 0.7f},
                        {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}};
  Random random(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.A << ", " << c.B);
    const float low = std::min(c.A, c.B);
    const float high = std::max(c.A, c.B);
    // Both start at the opposite end, so the first draw replaces them.
    float smallest = high;
    float largest = low;
    for (int i = 0; i < kDraws; ++i) {
      const float value = random.Range(c.A, c.B);
      // For the widest case high - low overflows to infinity, so a plain low + (high - low) * t
      // would fail here.
      ASSERT_TRUE(std::isfinite(value));
      ASSERT_GE(value, low);
      ASSERT_LE(value, high);
      smallest = std::min(smallest, value);
      largest = std::max(largest, value);
    }
    // Spread across the range, not stuck at one end.
    EXPECT_LE(smallest, low + (high - low) * 0.05f);
    EXPECT_GE(largest, high - (high - low) * 0.05f);
  }
}

TEST(RandomTest, ShapesStayOnOrInsideTheUnitShapes) {
  Random random(5);
  float meanX = 0.0f;
  for (int i = 0; i < kDraws; ++i) {
    const float value = random.Value();
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 1.0f);
    const Vector2 inCircle = random.InsideUnitCircle();
    ASSERT_LE(inCircle.SqrMagnitude(), 1.0f);
    ASSERT_LE(random.InsideUnitSphere().SqrMagnitude(), 1.0f);
    const Vector3 onSphere = random.OnUnitSphere();
    ASSERT_NEAR(onSphere.Magnitude(), 1.0f, 1e-5f);
    // Sums the mean as it goes. One coordinate of an even direction has variance 1/3, so the mean
    // of 4000 has a standard error near 0.009, and the 0.05 allowed below is more than five of
    // those.
    meanX += onSphere.x / kDraws;
  }
  EXPECT_NEAR(meanX, 0.0f, 0.05f) << "directions lean to one side";
}

}  // namespace
}  // namespace engine
