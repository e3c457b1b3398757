#pragma once
// Physics: static facade over the current engine's PhysicsWorld, named after the calls
// gameplay code expects (gravity, the layer collision matrix, sphere overlap, ray cast).
// Queries see the world as of the last fixed step, plus colliders added since; a
// static or kinematic collider moved after the step is seen where it was until the next.
#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

class Physics {
 public:
  /// m/s^2, world space; (0, -9.81, 0) by default.
  static Vector3 Gravity();
  static void SetGravity(const Vector3& g);

  /// Stops (or restarts) collisions and triggers between objects on layers a and b (0..31).
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);

  /// Colliders whose shape overlaps the sphere (world space, metres), on a layer in
  /// `layerMask`; trigger colliders only when `includeTriggers`. Each collider once.
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask = 0xffffffffu,
                                              bool includeTriggers = true);
  /// OverlapSphere into `out` (cleared first): no allocation once `out` has room.
  static void OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& out,
                                    uint32_t layerMask = 0xffffffffu, bool includeTriggers = true);
  /// Colliders whose shape overlaps the box (world centre, half sizes, rotation), into `out`
  /// (cleared first), on the same terms as OverlapSphere.
  static void OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                 std::vector<Collider*>& out, uint32_t layerMask = 0xffffffffu,
                                 bool includeTriggers = true);
  /// OverlapBoxNonAlloc counting only colliders of bodies that are not kinematic (characters,
  /// thrown things), solid ones only. Much cheaper near a lot of static course.
  static void OverlapBoxMovingBodiesNonAlloc(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& rotation, std::vector<Collider*>& out,
                                             uint32_t layerMask = 0xffffffffu);
  /// The nearest collider hit by the ray within `maxDistance` metres; `direction` need not be unit.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit* out = nullptr, bool includeTriggers = false);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 1e30f) {
    return Raycast(origin, direction, maxDistance, 0xffffffffu, nullptr, false);
  }
};

}  // namespace engine
