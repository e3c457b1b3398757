#pragma once
// What a hazard calls on a character it touched. Global namespace: level objects of every
// mode test for it with GetComponent<IDamageable>().
#include "engine/math/Vector3.h"

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  /// A hazard touched the character at `hitPosition` (world space).
  virtual void DamageTaking(engine::Vector3 hitPosition) = 0;
};
