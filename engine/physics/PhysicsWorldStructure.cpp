// Which pairs Bullet may consider, and colliders and bodies joining and leaving the world.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

// ============================================================ 3. filter
namespace {
struct FilterInfo {
  bool hasBody = false;  // dynamic or kinematic
  bool dynamic = false;
  bool trigger = false;
  int layer = 0;
};
FilterInfo InfoOf(const btCollisionObject* o) {
  FilterInfo f;
  if (o->getUserIndex() == kBodyObject) {
    auto* b = static_cast<const BodyState*>(o->getUserPointer());
    f.hasBody = true;
    f.dynamic = !b->kinematic;
    f.layer = b->layer;
  } else if (o->getUserIndex() == kColliderObject) {
    auto* c = static_cast<const ColliderState*>(o->getUserPointer());
    f.hasBody = c->body != nullptr;
    f.dynamic = c->body && !c->body->kinematic;
    f.trigger = c->trigger;
    f.layer = c->layer;
  }
  return f;
}
}  // namespace

bool PhysicsWorld::Impl::MayMeet(const btCollisionObject* o0, const btCollisionObject* o1) const {
  FilterInfo a = InfoOf(o0), b = InfoOf(o1);
  if (!a.hasBody && !b.hasBody) return false;
  if (!self.LayersCollide(a.layer, b.layer)) return false;
  // A trigger following a body never reports its own body.
  if (o0->getUserIndex() == kColliderObject && o1->getUserIndex() == kBodyObject &&
      static_cast<const ColliderState*>(o0->getUserPointer())->body == o1->getUserPointer())
    return false;
  if (o1->getUserIndex() == kColliderObject && o0->getUserIndex() == kBodyObject &&
      static_cast<const ColliderState*>(o1->getUserPointer())->body == o0->getUserPointer())
    return false;
  // Nor do two colliders of one body meet.
  if (o0->getUserIndex() == kColliderObject && o1->getUserIndex() == kColliderObject) {
    const BodyState* b0 = static_cast<const ColliderState*>(o0->getUserPointer())->body;
    if (b0 && b0 == static_cast<const ColliderState*>(o1->getUserPointer())->body) return false;
  }
  if (a.trigger || b.trigger) return true;
  return a.dynamic || b.dynamic;
}

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  if (!o0 || !o1) return false;
  const bool group0 = o0->getUserIndex() == kTriggerGroupObject, group1 = o1->getUserIndex() == kTriggerGroupObject;
  if (!group0 && !group1) return impl->MayMeet(o0, o1);
  // A trigger group meets whatever is not its own body: its pair asks of each pair of
  // members whether they may meet, every step (so a changed layer matrix holds at once).
  if (group0 && o1->getUserIndex() == kBodyObject && o1->getUserPointer() == o0->getUserPointer()) return false;
  if (group1 && o0->getUserIndex() == kBodyObject && o0->getUserPointer() == o1->getUserPointer()) return false;
  return true;
}

// ============================================================ 4. structure
BodyState* PhysicsWorld::Impl::FindBodyFor(const Collider& c) const {
  for (const GameObject* g = &c.GetGameObject(); g; g = g->Parent()) {
    for (auto& comp : g->Components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && rb->PhysicsState() && !rb->PhysicsState()->removed) return rb->PhysicsState();
    }
  }
  return nullptr;
}

void PhysicsWorld::Impl::MarkSubtreeDirty(GameObject& go) {
  // Walked in place rather than through a list of the colliders: a body leaving or joining
  // (a character taken out of play) allocates nothing here.
  for (const auto& component : go.Components())
    if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->PhysicsState()) {
      c->PhysicsState()->dirty = true;
      structureDirty = true;
    }
  for (const auto& child : go.Children()) MarkSubtreeDirty(*child);
}

btTransform PhysicsWorld::Impl::ColliderWorld(const ColliderState& c) const {
  // The centre offset never turns: the pose's own basis, and the centre carried through
  // the pose as the full product would (only a zero's sign could differ).
  const btTransform pose = Pose(c.pos, c.rot);
  return btTransform(pose.getBasis(), pose(c.centerOffset.getOrigin()));
}

void PhysicsWorld::Impl::AddTriggerObject(ColliderState& c, const btTransform& pose, bool onBody) {
  c.object = std::make_unique<btCollisionObject>();
  c.object->setCollisionShape(c.shape.get());
  c.object->setWorldTransform(pose);
  c.object->setUserIndex(kColliderObject);
  c.object->setUserPointer(&c);
  int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
  flags |= onBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  c.object->setCollisionFlags(flags);
  c.object->setActivationState(onBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c.keepsPointsTo = c.shape->getContactBreakingThreshold(gContactBreakingThreshold);
  // A trigger on a body enters the broadphase through its body's trigger group.
  if (!onBody) world.addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::Impl::AddTriggerGroup(BodyState& b) {
  b.triggerGroup = std::make_unique<btCollisionObject>();
  btCollisionObject& g = *b.triggerGroup;
  g.setCollisionShape(&groupShape);
  g.setUserIndex(kTriggerGroupObject);
  g.setUserPointer(&b);
  g.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
  g.setActivationState(DISABLE_DEACTIVATION);
  // Bounded by its members from the first bounds update on; until then where the body is.
  g.setWorldTransform(b.body->getWorldTransform());
  b.triggersKeep = 0;
  for (const ColliderState* t : b.triggers) b.triggersKeep = std::max(b.triggersKeep, t->keepsPointsTo);
  world.addCollisionObject(&g, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::Impl::RemoveTriggerGroup(BodyState& b) {
  // Its pairs go with it, and with them its members' algorithms and manifolds.
  if (b.triggerGroup) world.removeCollisionObject(b.triggerGroup.get());
  b.triggerGroup.reset();
}

// Bodies asleep on something that leaves or moves would hang in the air: wake them.
void PhysicsWorld::Impl::WakeTouching(const btCollisionObject* obj) {
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* other = m->getBody0() == obj ? m->getBody1() : (m->getBody1() == obj ? m->getBody0() : nullptr);
    if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
  }
  for (const physics::TriggerPairAlgorithm* t : triggerPairs.live) {
    if (!t->Touching()) continue;
    const btCollisionObject* other = t->Object0() == obj ? t->Object1() : (t->Object1() == obj ? t->Object0() : nullptr);
    if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

void PhysicsWorld::Impl::LeaveCollider(ColliderState& c) {
  if (c.object) {
    WakeTouching(c.object.get());
    if (c.object->getBroadphaseHandle())
      world.removeCollisionObject(c.object.get());
    else if (c.body)
      RemoveTriggerGroup(*c.body);  // a member of its body's group, whose pairs hold algorithms on this object
    c.object.reset();
  }
  if (c.body) {
    BodyState& b = *c.body;
    auto& list = c.trigger ? b.triggers : b.solids;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    if (!c.trigger) b.dirty = true;
    // The others' group comes back at once: their pairs are found again as the next step begins.
    if (c.trigger && b.inWorld && !b.triggerGroup &&
        std::any_of(b.triggers.begin(), b.triggers.end(), [](const ColliderState* t) { return t->object != nullptr; }))
      AddTriggerGroup(b);
    c.body = nullptr;
  }
  c.childIndex = -1;
}

void PhysicsWorld::Impl::JoinCollider(ColliderState& c) {
  LeaveCollider(c);
  Collider& col = *c.owner;
  Transform& t = col.GetTransform();
  c.trigger = col.IsTrigger();
  c.layer = col.GetGameObject().Layer();
  c.pos = t.Position();
  c.rot = t.Rotation();
  c.scale = t.LossyScale();
  c.stamp = TransformStamp(t);
  c.body = FindBodyFor(col);
  BuildShape(c, c.scale);
  c.dirty = false;
  if (c.body && !c.trigger) {
    c.body->solids.push_back(&c);
    c.body->dirty = true;  // the body rebuilds its shape and places this collider
    return;
  }
  if (c.body) {
    c.body->triggers.push_back(&c);
    c.body->dirty = true;  // computes localToBody and adds the trigger object
    return;
  }
  if (c.trigger) {
    AddTriggerObject(c, ColliderWorld(c), false);
    return;
  }
  // A static solid: a mass-less rigid body so that Bullet treats it as static everywhere.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape.get());
  info.m_startWorldTransform = ColliderWorld(c);
  info.m_friction = col.Friction();
  info.m_restitution = col.Bounciness();
  auto body = std::make_unique<btRigidBody>(info);
  body->setUserIndex(kColliderObject);
  body->setUserPointer(&c);
  world.addRigidBody(body.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
  c.object = std::move(body);
  c.keepsPointsTo = c.shape->getContactBreakingThreshold(gContactBreakingThreshold);
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyState& b) {
  if (b.inWorld) {
    WakeTouching(b.body.get());
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  RemoveTriggerGroup(b);
  for (ColliderState* t : b.triggers) t->object.reset();
}

void PhysicsWorld::Impl::RebuildBody(BodyState& b) {
  Rigidbody& rb = *b.owner;
  // Keep the motion across a rebuild.
  if (b.body) rb.StoreVelocities(FromBt(b.body->getLinearVelocity()), FromBt(b.body->getAngularVelocity()));
  RemoveBodyFromWorld(b);
  Transform& t = rb.GetTransform();
  b.pos = t.Position();
  b.rot = t.Rotation();
  b.scale = t.LossyScale();
  b.stamp = TransformStamp(t);
  b.kinematic = rb.IsKinematic();
  b.turning = false;  // its own bounds come with the next bounds update, if it turns
  b.layer = rb.GetGameObject().Layer();
  btTransform bodyPose = Pose(b.pos, b.rot);
  btTransform inv = bodyPose.inverse();

  // Solids in a stable order, so that child indices follow the list.
  b.offsetChildren = false;
  for (size_t i = 0; i < b.solids.size(); ++i) {
    ColliderState& c = *b.solids[i];
    Transform& ct = c.owner->GetTransform();
    c.pos = ct.Position();
    c.rot = ct.Rotation();
    Vector3 s = ct.LossyScale();
    if (!(s == c.scale) || !c.shape) {
      c.scale = s;
      BuildShape(c, s);
    }
    c.localToBody = inv * ColliderWorld(c);
    c.belowBody = StampBelowBody(ct, t);
    c.childIndex = static_cast<int>(i);
    if (&c.owner->GetGameObject() != &rb.GetGameObject()) b.offsetChildren = true;
  }
  btCollisionShape* shape = nullptr;
  b.compound.reset();
  RigidbodyConstraints k = rb.Constraints();
  const bool cannotTurn = HasAny(k, RigidbodyConstraints::FreezeRotationX) &&
                          HasAny(k, RigidbodyConstraints::FreezeRotationY) &&
                          HasAny(k, RigidbodyConstraints::FreezeRotationZ);
  const bool oneSolid = b.solids.size() == 1 && !b.offsetChildren;
  b.centred = oneSolid && !b.kinematic && cannotTurn && !b.solids[0]->centerOffset.getOrigin().fuzzyZero();
  b.centre = b.centred ? b.solids[0]->centerOffset.getOrigin() : btVector3(0, 0, 0);
  bool single = oneSolid && (b.centred || b.solids[0]->centerOffset.getOrigin().fuzzyZero());
  if (b.centred) {
    b.solids[0]->localToBody.setIdentity();
    bodyPose = BodyWorld(b, b.pos, b.rot);
    b.placedAt = bodyPose.getOrigin();
  }
  if (single) {
    shape = b.solids[0]->shape.get();
  } else if (!b.solids.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    for (ColliderState* c : b.solids) b.compound->addChildShape(c->localToBody, c->shape.get());
    shape = b.compound.get();
  } else {
    if (!b.empty) b.empty = std::make_unique<btSphereShape>(0.05f);  // no solid collider: a small point mass
    shape = b.empty.get();
  }

  b.keepsPointsTo = shape->getContactBreakingThreshold(gContactBreakingThreshold);
  float mass = b.kinematic ? 0.0f : std::max(rb.Mass(), 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = bodyPose;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(kBodyObject);
    b.body->setUserPointer(&b);
  } else {
    b.body->setCollisionShape(shape);
    b.body->setMassProps(mass, inertia);
    b.body->setWorldTransform(bodyPose);
    b.body->setInterpolationWorldTransform(bodyPose);
  }
  btRigidBody& body = *b.body;
  const Collider* first = b.solids.empty() ? nullptr : b.solids[0]->owner;
  body.setFriction(first ? first->Friction() : 0.6f);
  body.setRestitution(first ? first->Bounciness() : 0.0f);
  float dt = Engine::Current().GetClock().FixedDeltaTime();
  body.setDamping(DampingFor(rb.Drag(), dt), DampingFor(rb.AngularDrag(), dt));
  body.setLinearFactor(btVector3(HasAny(k, RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
                                 HasAny(k, RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
                                 HasAny(k, RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f));
  body.setAngularFactor(btVector3(HasAny(k, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
                                  HasAny(k, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
                                  HasAny(k, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f));
  // Bullet's gyroscopic term only turns a spinning body; one that cannot turn (a character)
  // is spared computing a zero every step.
  int gyro = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  body.setFlags(body.getAngularFactor().isZero() ? body.getFlags() & ~gyro : body.getFlags() | gyro);
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  int bodyFlags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  if (!rb.UseGravity()) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
  body.setFlags(bodyFlags);
  body.forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  body.setDeactivationTime(0);
  world.addRigidBody(&body, b.kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter,
                     btBroadphaseProxy::AllFilter);
  if (!rb.UseGravity()) body.setGravity(btVector3(0, 0, 0));
  if (b.kinematic) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    // Through the axis locks, as SetBodyVelocity applies them.
    body.setLinearVelocity(ToBt(rb.PendingVelocity()) * body.getLinearFactor());
    body.setAngularVelocity(ToBt(rb.PendingAngularVelocity()) * body.getAngularFactor());
  }
  b.inWorld = true;

  for (ColliderState* tc : b.triggers) {
    Transform& ct = tc->owner->GetTransform();
    tc->pos = ct.Position();
    tc->rot = ct.Rotation();
    Vector3 s = ct.LossyScale();
    if (!(s == tc->scale) || !tc->shape) {
      tc->scale = s;
      BuildShape(*tc, s);
    }
    tc->localToBody = inv * ColliderWorld(*tc);
    tc->stamp = TriggerStamp(ct);
    AddTriggerObject(*tc, ColliderWorld(*tc), true);
  }
  if (!b.triggers.empty()) AddTriggerGroup(b);
  b.dirty = false;
}

void PhysicsWorld::Impl::Sync() {
  if (!structureDirty) return;
  structureDirty = false;
  for (auto& c : colliders)
    if (c->dirty) JoinCollider(*c);
  for (auto& b : bodies)
    if (b->dirty) RebuildBody(*b);
  statics.clear();
  for (auto& c : colliders)
    if (!c->body && c->object) statics.push_back(c.get());
}

}  // namespace engine
