// PhysicsWorld on Bullet: the module, its settings and the fixed step. See PhysicsWorldImpl.h
// for the other phases.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Bullet's memory comes from kept free lists from the start (this file is in every program
// that has physics).
[[maybe_unused]] const bool g_BulletMemory = physics::KeepBulletMemory();
}  // namespace

void detail::DynamicsWorld::updateAabbs() {
  const btScalar pad = gContactBreakingThreshold;  // as Bullet pads every bound
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* obj = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !obj->isActive()) continue;
    const btRigidBody* body = btRigidBody::upcast(obj);
    // A kinematic body's velocities are those of its pushed move, derived as the step began.
    if (body && body->isKinematicObject() && !body->getAngularVelocity().fuzzyZero()) {
      btVector3 centre;
      btScalar radius;
      obj->getCollisionShape()->getBoundingSphere(centre, radius);
      const btScalar reach = radius + pad;
      if (reach < btScalar(1e5)) {
        const btVector3 at = obj->getWorldTransform()(centre);
        const btVector3 half(reach, reach, reach);
        m_broadphasePairCache->setAabb(obj->getBroadphaseHandle(), at - half, at + half, m_dispatcher1);
        continue;
      }
    }
    updateSingleAabb(obj);
  }
}

void detail::DynamicsWorld::saveKinematicState(btScalar dt) {
  // Bullet walks every collision object for its kinematic bodies; only the non-static
  // bodies can be one (each body's state is its own, so the order does not matter).
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) body->saveKinematicState(dt);
  }
}

void detail::DynamicsWorld::predictUnconstraintMotion(btScalar dt) {
  bool swept = false;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    swept = swept || m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0;
  // Read by the bounds update, the predictive contacts and the integration of this step.
  getDispatchInfo().m_useContinuous = swept;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject()) continue;
    // (Bullet's additional damping, which would also run here, is never turned on.)
    if (body->getLinearDamping() != 0 || body->getAngularDamping() != 0) body->applyDamping(dt);
    if (swept) body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
  }
}

void detail::DynamicsWorld::createPredictiveContacts(btScalar dt) {
  if (getDispatchInfo().m_useContinuous) {
    btDiscreteDynamicsWorld::createPredictiveContacts(dt);
    return;
  }
  releasePredictiveContacts();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
}

namespace {
// How far out Bullet keeps an object's contact points (unknown objects: everything).
btScalar KeepsPointsTo(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyObject) return static_cast<const BodyState*>(o->getUserPointer())->keepsPointsTo;
  if (o->getUserIndex() == kColliderObject) return static_cast<const ColliderState*>(o->getUserPointer())->keepsPointsTo;
  return BT_LARGE_FLOAT;
}

// The broadphase keeps pairs while their tree boxes overlap, which reach well past the
// objects' own bounds. A pair whose bounds are apart by more than the distance out to which
// Bullet keeps the pair's points has no contact to find, so its narrowphase would only
// drop the points it kept: drop them here and skip the shape test.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const btBroadphaseProxy* p0 = pair.m_pProxy0;
  const btBroadphaseProxy* p1 = pair.m_pProxy1;
  // The manifold's breaking distance is the smaller of the two shapes' (Bullet's relative
  // threshold), or Bullet's default; the bounds of objects that never moved are not padded,
  // so pad here.
  const btScalar keep =
      btMax(gContactBreakingThreshold, btMin(KeepsPointsTo(static_cast<const btCollisionObject*>(p0->m_clientObject)),
                                             KeepsPointsTo(static_cast<const btCollisionObject*>(p1->m_clientObject))));
  const btVector3 reach(keep, keep, keep);
  if (keep >= BT_LARGE_FLOAT ||
      TestAabbAgainstAabb2(p0->m_aabbMin - reach, p0->m_aabbMax + reach, p1->m_aabbMin, p1->m_aabbMax)) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (!pair.m_algorithm) return;
  static thread_local btManifoldArray manifolds;
  manifolds.resize(0);
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i)
    if (manifolds[i]->getNumContacts() > 0) manifolds[i]->clearManifold();
}
}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : self(owner) {
  dispatcher.setNearCallback(&NearCallback);
  // A moving proxy's tree box reaches ahead of it by its own size in the way it
  // goes, so that a body running along is re-inserted into the tree (and its pairs searched
  // for again) every few steps instead of every step. The wider boxes only bring more
  // candidate pairs, which the near callback above turns away by their true bounds.
  broadphase.m_prediction = 2.0f;

  filter.impl = this;
  capsuleBox.penetration = &penetration;
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &capsuleBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &triggerBox);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(ToBt(owner.m_Gravity));
  // Static shapes are re-bounded by us when they move; Bullet need not refresh them every step.
  world.setForceUpdateAllAabbs(false);
  // Room for a crowded step (every character touching floor tiles, sensors and each other)
  // from the start, so the step's lists never grow in play.
  raw.reserve(1024);
  prev.reserve(512);
  cur.reserve(512);
  prevPoints.reserve(2048);
  curPoints.reserve(2048);
  eventPoints.reserve(2048);
  events.reserve(512);
  deadColliders.reserve(64);  // what leaves in one step (characters taken out of play)
  deadBodies.reserve(32);
  flipped.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies) {
    if (b->inWorld) world.removeRigidBody(b->body.get());
    if (b->life->alive) b->owner->SetPhysicsState(nullptr);
  }
  for (auto& c : colliders) {
    if (c->object) world.removeCollisionObject(c->object.get());
    if (c->life->alive) c->owner->SetPhysicsState(nullptr);
  }
  world.getPairCache()->setOverlapFilterCallback(nullptr);  // the filter goes before the world
}

// ============================================================ PhysicsWorld
PhysicsWorld::PhysicsWorld() {
  for (auto& m : m_LayerMasks) m = 0xffffffffu;
  m_Impl = std::make_unique<Impl>(*this);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const Vector3& g) {
  m_Gravity = g;
  m_Impl->world.setGravity(ToBt(g));
  for (auto& b : m_Impl->bodies)
    if (b->body && b->inWorld) {
      if (b->owner->UseGravity()) b->body->setGravity(ToBt(g));
      b->body->activate(true);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Warning(fmt::format("IgnoreLayerCollision: layers {} and {} must be within 0..31", a, b));
    return;
  }
  if (GetIgnoreLayerCollision(a, b) == ignore) return;
  if (ignore) {
    m_LayerMasks[a] &= ~(1u << b);
    m_LayerMasks[b] &= ~(1u << a);
  } else {
    m_LayerMasks[a] |= 1u << b;
    m_LayerMasks[b] |= 1u << a;
  }
  // Bullet filters pairs when they first overlap: re-add the objects of both layers so
  // that pairs already found are dropped (or found again).
  for (auto& c : m_Impl->colliders)
    if (c->layer == a || c->layer == b) {
      c->dirty = true;
      if (c->body) c->body->dirty = true;
      m_Impl->structureDirty = true;
    }
  for (auto& bs : m_Impl->bodies)
    if (bs->layer == a || bs->layer == b) {
      bs->dirty = true;
      m_Impl->structureDirty = true;
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (m_LayerMasks[a] & (1u << b)) == 0;
}


void PhysicsWorld::OnFixedStep(float dt) {
  Impl& m = *m_Impl;
  // States that left during the last step's callbacks are no longer referenced by any event.
  m.deadColliders.clear();
  m.deadBodies.clear();
  m.Sync();
  m.PushPoses();
  m.world.stepSimulation(dt, 0, dt);
  ++m_StepCount;
  m.WriteBack();
  m.CollectPairs();
  m.DiffPairs();
  if (!m.events.empty()) m.Deliver();
}

// ---- component-facing calls
void PhysicsWorld::AddCollider(Collider& c) {
  if (c.PhysicsState()) return;
  auto s = std::make_unique<ColliderState>();
  s->owner = &c;
  s->life = c.Life();
  s->id = m_Impl->nextId++;
  c.SetPhysicsState(s.get());
  m_Impl->colliders.push_back(std::move(s));
  m_Impl->structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  ColliderState* s = c.PhysicsState();
  if (!s) return;
  Impl& m = *m_Impl;
  m.LeaveCollider(*s);
  s->removed = true;
  c.SetPhysicsState(nullptr);
  auto it = std::find_if(m.colliders.begin(), m.colliders.end(), [&](auto& p) { return p.get() == s; });
  std::unique_ptr<ColliderState> owned = std::move(*it);
  m.colliders.erase(it);
  m.deadColliders.push_back(std::move(owned));  // events may still point at it this step
  m.structureDirty = true;
  m.ExitPairsOf(*s);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  if (ColliderState* s = c.PhysicsState()) {
    s->dirty = true;
    if (s->body) s->body->dirty = true;
    m_Impl->structureDirty = true;
  }
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.PhysicsState()) return;
  auto s = std::make_unique<BodyState>();
  s->owner = &rb;
  s->life = rb.Life();
  rb.SetPhysicsState(s.get());
  m_Impl->bodies.push_back(std::move(s));
  m_Impl->MarkSubtreeDirty(rb.GetGameObject());
  m_Impl->structureDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb, bool dying) {
  BodyState* s = rb.PhysicsState();
  if (!s) return;
  Impl& m = *m_Impl;
  if (s->body && !dying) rb.StoreVelocities(FromBt(s->body->getLinearVelocity()), FromBt(s->body->getAngularVelocity()));
  m.RemoveBodyFromWorld(*s);
  s->removed = true;
  rb.SetPhysicsState(nullptr);
  // Its colliders go static (or to a body further up) at the next sync.
  for (ColliderState* c : s->solids) {
    c->body = nullptr;
    c->dirty = true;
  }
  for (ColliderState* c : s->triggers) {
    c->body = nullptr;
    c->dirty = true;
  }
  s->solids.clear();
  s->triggers.clear();
  if (!dying) m.MarkSubtreeDirty(rb.GetGameObject());
  auto it = std::find_if(m.bodies.begin(), m.bodies.end(), [&](auto& p) { return p.get() == s; });
  std::unique_ptr<BodyState> owned = std::move(*it);
  m.bodies.erase(it);
  m.deadBodies.push_back(std::move(owned));
  m.structureDirty = true;
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
  if (BodyState* s = rb.PhysicsState()) {
    s->dirty = true;
    m_Impl->structureDirty = true;
  }
}

}  // namespace engine
