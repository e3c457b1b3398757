// Queries: sphere overlap and ray casts, against the world as of the last step.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// The one filter behind both overlap and ray hits, applied to the resolved collider. The range
// check on the layer comes before the shift because shifting a 32-bit value by 32 or more, or by a
// negative count, is undefined. Layer 3, for example, passes only if the mask has bit 8 set, and
// layer 32 passes under no mask.
bool Accept(const ColliderState* c, uint32_t layerMask, bool includeTriggers) {
  if (!c || c->removed) return false;
  if (c->trigger && !includeTriggers) return false;
  int layer = c->owner->GetGameObject().Layer();
  return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
}
}  // namespace

// Every accepted collider whose shape overlaps the probe, once each. With `movingBodiesOnly`
// only objects of bodies that are not kinematic reach the shape test: the probe's bounds
// are looked up in the broadphase, and the course's static shapes around it are passed by.
void PhysicsWorld::Impl::Overlap(btCollisionObject& probe, uint32_t layerMask, bool includeTriggers,
                                 std::vector<Collider*>& out, bool movingBodiesOnly) {
  struct Callback : btCollisionWorld::ContactResultCallback {
    PhysicsWorld::Impl* impl;
    uint32_t mask;
    bool triggers;
    std::vector<Collider*>* out;
    const btCollisionObject* probe;
    std::vector<const BodyState*>* groups;
    // A trigger group is no shape to test: its members are tested after the sweep, if asked for.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (obj->getUserIndex() != kTriggerGroupObject) return ContactResultCallback::needsCollision(proxy);
      // The method is const, but the list is reached through a pointer, so the sweep can still
      // collect groups here.
      if (triggers) groups->push_back(static_cast<const BodyState*>(obj->getUserPointer()));
      return false;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // Bullet may also report points where the shapes are close but still apart, with a positive
      // distance. Zero or less means touching or penetrating, and only that counts as overlap.
      if (cp.getDistance() > 0) return 0;
      // The probe can arrive on either side of the pair. The index has to come from the same side
      // as the other object, since Resolve uses it to pick the collider within that object.
      bool firstIsProbe = w0->getCollisionObject() == probe;
      const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
      int idx = firstIsProbe ? index1 : index0;
      ColliderState* c = impl->Resolve(other, idx);
      if (!Accept(c, mask, triggers)) return 0;
      // One pair can yield several contact points, so a collider already listed is skipped. The
      // search covers the whole list, which is why the public callers clear it first.
      if (std::find(out->begin(), out->end(), c->owner) == out->end()) out->push_back(c->owner);
      return 0;
    }
  } cb;
  cb.impl = this;
  cb.mask = layerMask;
  cb.triggers = includeTriggers;
  cb.out = &out;
  cb.probe = &probe;
  static thread_local std::vector<const BodyState*> groups;
  groups.clear();
  cb.groups = &groups;
  // All bits on both sides keep Bullet's group filter from applying the layers. The layer mask is
  // tested in Accept, on the collider itself.
  cb.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
  cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
  if (!movingBodiesOnly) {
    // The sweep must run before the loop below, because its needsCollision calls are what fill the
    // groups.
    world.contactTest(&probe, cb);
    for (const BodyState* b : groups)
      for (const ColliderState* t : b->triggers)
        if (t->object) world.contactPairTest(&probe, t->object.get(), cb);
    return;
  }
  struct Candidates : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>* list;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
      // The index is checked first because it tells what the user pointer refers to. Trigger
      // groups carry another index, so their members are not tested on this path, whatever
      // includeTriggers says.
      if (obj->getUserIndex() == kBodyObject && !static_cast<const BodyState*>(obj->getUserPointer())->kinematic)
        list->push_back(obj);
      return true;
    }
  } candidates;
  static thread_local std::vector<btCollisionObject*> found;
  found.clear();
  candidates.list = &found;
  btVector3 lo, hi;
  probe.getCollisionShape()->getAabb(probe.getWorldTransform(), lo, hi);
  // This finds candidates by bounds alone. The pair tests below decide on the real shapes, after
  // the broadphase walk has ended.
  world.getBroadphase()->aabbTest(lo, hi, candidates);
  for (btCollisionObject* obj : found) world.contactPairTest(&probe, obj, cb);
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, bool includeTriggers,
                                 std::vector<Collider*>& out) {
  out.clear();
  Impl& m = *m_Impl;
  m.Sync();
  // A zero or negative radius becomes 1e-4, so the probe acts almost as a point.
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  m.Overlap(probe, layerMask, includeTriggers, out);
}

void PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                              uint32_t layerMask, bool includeTriggers, std::vector<Collider*>& out,
                              bool movingBodiesOnly) {
  out.clear();
  Impl& m = *m_Impl;
  m.Sync();
  // The sign of an extent is ignored and a flat side gets a minimum: (-2, 0, 1) becomes (2, 1e-4,
  // 1).
  const Vector3 h = Abs(halfExtents);
  // No collision margin: the probe is the box itself, not a box with rounded-off padding.
  btBoxShape box(btVector3(std::max(h.x, 1e-4f), std::max(h.y, 1e-4f), std::max(h.z, 1e-4f)));
  box.setMargin(0);
  btCollisionObject probe;
  probe.setCollisionShape(&box);
  probe.setWorldTransform(Pose(center, rotation.Normalized()));
  m.Overlap(probe, layerMask, includeTriggers, out, movingBodiesOnly);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                   bool includeTriggers) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, layerMask, includeTriggers, out);
  return out;
}

// Finds the nearest accepted collider along the ray. The direction may have any length, as it is
// normalized first. On false, the result in out is left untouched.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit* out, bool includeTriggers) {
  Impl& m = *m_Impl;
  m.Sync();
  Vector3 dir = direction.Normalized();
  // Written as a negated comparison so that a NaN distance is refused along with zero and negative
  // ones.
  if (dir.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
  // The cap keeps the end point finite: an infinite maxDistance gives a reach of 1e6, where
  // infinity times a zero direction component would be NaN.
  float reach = std::min(maxDistance, 1e6f);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    Impl* impl = nullptr;
    uint32_t mask = 0;
    bool triggers = false;
    ColliderState* hit = nullptr;
    std::vector<const BodyState*>* groups = nullptr;
    // A trigger group is no shape to test: its members are tested after the sweep, if asked for.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (obj->getUserIndex() != kTriggerGroupObject) return true;
      if (triggers) groups->push_back(static_cast<const BodyState*>(obj->getUserPointer()));
      return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      const btCollisionObject* o = r.m_collisionObject;
      bool compound = o->getUserIndex() == kBodyObject && static_cast<const BodyState*>(o->getUserPointer())->compound;
      // For a compound the reported index is the child's. For a triangle mesh it is a triangle
      // number, which must not be taken for a child, so -1 is passed instead.
      ColliderState* c = impl->Resolve(o, compound ? child : -1);
      // Returning the fraction unchanged leaves the ray at its length, so a refused collider does
      // not hide one behind it.
      if (!Accept(c, mask, triggers)) return m_closestHitFraction;
      hit = c;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
  } cb(from, to);
  cb.impl = &m;
  cb.mask = layerMask;
  cb.triggers = includeTriggers;
  static thread_local std::vector<const BodyState*> groups;
  groups.clear();
  cb.groups = &groups;
  m.world.rayTest(from, to, cb);
  const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
  // The same callback carries on with the closest fraction from the sweep, so a trigger replaces
  // the solid hit only if it is nearer.
  for (const BodyState* b : groups)
    for (const ColliderState* t : b->triggers)
      if (t->object)
        btCollisionWorld::rayTestSingle(fromPose, toPose, t->object.get(), t->shape.get(), t->object->getWorldTransform(), cb);
  if (!cb.hasHit() || !cb.hit) return false;
  if (out) {
    out->point = FromBt(cb.m_hitPointWorld);
    out->normal = FromBt(cb.m_hitNormalWorld).Normalized();
    // The fraction is of the capped ray, so it is scaled by reach, not maxDistance: 0.2 along a
    // reach of 50 gives 10.
    out->distance = cb.m_closestHitFraction * reach;
    out->collider = cb.hit->owner;
  }
  return true;
}


}  // namespace engine
