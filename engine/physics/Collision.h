#pragma once
// What a collision or trigger callback receives. A Collision describes the contact from
// the receiver's side: `collider` is the other one and normals point from the other
// collider toward the receiver (the way the receiver is pushed).
#include <span>

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
  Vector3 point;        ///< world space, midway between the two surfaces
  Vector3 normal;       ///< world space, unit, from the other collider toward the receiver
  float separation = 0; ///< metres; negative while the surfaces overlap
};

struct Collision {
  Collider* collider = nullptr;      ///< the other collider
  Rigidbody* rigidbody = nullptr;    ///< the other collider's body, or null when it is static
  GameObject* gameObject = nullptr;  ///< the other collider's object
  /// Contact points of this step; the storage is the physics world's and lasts only for the callback.
  std::span<const ContactPoint> contacts;
  /// The receiver's velocity minus the other's at the deepest contact point, world space,
  /// m/s, as the step began (a spinning body's point velocity included).
  Vector3 relativeVelocity;

  int ContactCount() const { return static_cast<int>(contacts.size()); }
  /// The i-th contact point (0 is the deepest); i must be below ContactCount().
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace engine
