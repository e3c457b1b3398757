#include "engine/io/Random.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {

namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr std::uint32_t RotateLeft(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint64_t SystemSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

Random::Random(std::uint64_t seed) { Seed(seed); }

void Random::Seed(std::uint64_t seed) {
  m_Seed = seed;
  std::uint64_t mixer = seed;
  const std::uint64_t a = SplitMix64(mixer);
  const std::uint64_t b = SplitMix64(mixer);
  m_State[0] = static_cast<std::uint32_t>(a);
  m_State[1] = static_cast<std::uint32_t>(a >> 32);
  m_State[2] = static_cast<std::uint32_t>(b);
  m_State[3] = static_cast<std::uint32_t>(b >> 32);
  // xoshiro never leaves the all-zero state; splitmix all but never yields it.
  if ((m_State[0] | m_State[1] | m_State[2] | m_State[3]) == 0) m_State[0] = 1;
}

std::uint32_t Random::NextUInt() {
  const std::uint32_t result = RotateLeft(m_State[1] * 5, 7) * 9;
  const std::uint32_t t = m_State[1] << 9;
  m_State[2] ^= m_State[0];
  m_State[3] ^= m_State[1];
  m_State[1] ^= m_State[2];
  m_State[0] ^= m_State[3];
  m_State[2] ^= t;
  m_State[3] = RotateLeft(m_State[3], 11);
  return result;
}

std::uint32_t Random::Below(std::uint32_t span) {
  // Lemire's multiply-and-reject: exact, and rarely needs the division.
  std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * span;
  auto low = static_cast<std::uint32_t>(product);
  if (low < span) {
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      product = static_cast<std::uint64_t>(NextUInt()) * span;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::uint32_t>(product >> 32);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // In 64 bits: the span of INT_MIN..INT_MAX does not fit an int.
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + Below(span));
}

float Random::Range(float minInclusive, float maxInclusive) {
  // In double, so that a range as wide as the floats themselves does not overflow;
  // the clamp keeps the last rounding from stepping past a bound.
  const double t = Value();
  const double value = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t;
  const auto result = static_cast<float>(value);
  return std::clamp(result, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

float Random::Value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes 1 reachable.
  return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Signed() { return Value() * 2.0f - 1.0f; }

Vector2 Random::InsideUnitCircle() {
  for (;;) {
    const Vector2 point(Signed(), Signed());
    if (point.SqrMagnitude() <= 1.0f) return point;
  }
}

Vector3 Random::InsideUnitSphere() {
  for (;;) {
    const Vector3 point(Signed(), Signed(), Signed());
    if (point.SqrMagnitude() <= 1.0f) return point;
  }
}

Vector3 Random::OnUnitSphere() {
  // Projecting a point of the ball outward is uniform on the surface; points near the
  // centre are dropped because their direction is lost to rounding.
  for (;;) {
    const Vector3 point = InsideUnitSphere();
    const float squared = point.SqrMagnitude();
    if (squared > 1e-6f) return point / std::sqrt(squared);
  }
}

Random& Random::Global() {
  static Random global(SystemSeed());
  return global;
}

void Random::SeedGlobal(std::uint64_t seed) { Global().Seed(seed); }

}  // namespace engine
