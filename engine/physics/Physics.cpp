/*
 * Each call here forwards to the PhysicsWorld module of whichever engine is current, reordering
 * arguments where the world's signature differs and keeping no state of its own.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Looked up on every call rather than cached, so the reference follows a change of current engine.
PhysicsWorld& World() { return Engine::Current().GetModule<PhysicsWorld>(); }
}  // namespace

Vector3 Physics::Gravity() { return World().Gravity(); }
// Also wakes every body in the world, even those that don't use gravity.
void Physics::SetGravity(const Vector3& g) { World().SetGravity(g); }
// A layer outside 0..31 logs a warning and changes nothing; a real change marks both layers'
// objects dirty for the next fixed step's Sync.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { World().IgnoreLayerCollision(a, b, ignore); }
// Out-of-range layers read as false, the same as a pair that collides.
bool Physics::GetIgnoreLayerCollision(int a, int b) { return World().GetIgnoreLayerCollision(a, b); }

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              bool includeTriggers) {
  return World().OverlapSphere(center, radius, layerMask, includeTriggers);
}

void Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& out,
                                   uint32_t layerMask, bool includeTriggers) {
  World().OverlapSphere(center, radius, layerMask, includeTriggers, out);
}

void Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                 std::vector<Collider*>& out, uint32_t layerMask, bool includeTriggers) {
  World().OverlapBox(center, halfExtents, rotation, layerMask, includeTriggers, out);
}

void Physics::OverlapBoxMovingBodiesNonAlloc(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& rotation, std::vector<Collider*>& out,
                                             uint32_t layerMask) {
  // The `false` leaves out triggers; the trailing `true` limits the query to non-kinematic bodies.
  World().OverlapBox(center, halfExtents, rotation, layerMask, false, out, true);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit* out, bool includeTriggers) {
  return World().Raycast(origin, direction, maxDistance, layerMask, out, includeTriggers);
}

}  // namespace engine
