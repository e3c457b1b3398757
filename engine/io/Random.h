#pragma once
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

/// A seedable random source that gives the same numbers for the same seed on every
/// platform and standard library: xoshiro128** seeded through splitmix64, with our own
/// mappings to ranges (the std distributions differ between libraries) and rejection
/// sampling for shapes (sin/cos/sqrt-free, so libm differences cannot creep in).
class Random {
public:
  explicit Random(std::uint64_t seed);

  /// Restarts the sequence as if newly made with seed.
  void Seed(std::uint64_t seed);
  /// The seed last given to the constructor or Seed; log it to replay a run.
  std::uint64_t InitialSeed() const { return m_Seed; }

  /// Uniform over all 32-bit values.
  std::uint32_t NextUInt();
  /// Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
  int Range(int minInclusive, int maxExclusive);
  /// Uniform in [minInclusive, maxInclusive]; the bounds may come in either order.
  float Range(float minInclusive, float maxInclusive);
  /// Uniform in [0, 1], both ends included.
  float Value();
  /// Uniform inside the unit disc (magnitude <= 1).
  Vector2 InsideUnitCircle();
  /// Uniform on the unit sphere's surface (magnitude 1 within rounding).
  Vector3 OnUnitSphere();
  /// Uniform inside the unit ball (magnitude <= 1).
  Vector3 InsideUnitSphere();

  /// The process-wide source for code that has none of its own. Seeded from the system
  /// at start-up unless SeedGlobal is called (the --seed option does).
  static Random& Global();
  static void SeedGlobal(std::uint64_t seed);

private:
  /// Uniform in [0, span), span > 0, without modulo bias.
  std::uint32_t Below(std::uint32_t span);
  /// Uniform in [-1, 1].
  float Signed();

  std::uint64_t m_Seed = 0;
  std::uint32_t m_State[4] = {};
};

}  // namespace engine
