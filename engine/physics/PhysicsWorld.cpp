// PhysicsWorld on Bullet: the module, its settings and the fixed step. See PhysicsWorldImpl.h
// for the other phases.
#include "engine/physics/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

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
  if (!movableKnown || m_forceUpdateAllAabbs) {
    movable.clear();
    for (int i = 0; i < m_collisionObjects.size(); ++i)
      if (btCollisionObject* obj = m_collisionObjects[i];
          m_forceUpdateAllAabbs || !obj->isStaticObject() || obj->isActive())
        movable.push_back(obj);
    movableKnown = !m_forceUpdateAllAabbs;
  }
  for (btCollisionObject* obj : movable) {
    if (obj->getUserIndex() == kTriggerGroupObject) {
      // Each member bounded as its own entry would be; the group by all of them.
      btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
      const btVector3 padding(pad, pad, pad);
      for (ColliderState* t : static_cast<BodyState*>(obj->getUserPointer())->triggers) {
        if (!t->object) continue;
        if (t->shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
          // What btBoxShape::getAabb works out, without the calls (most sensors are boxes; a
          // box keeps the margin its base class gives).
          const auto* box = static_cast<const btBoxShape*>(t->shape.get());
          btTransformAabb(box->getHalfExtentsWithoutMargin(), box->getMarginNV(), t->object->getWorldTransform(),
                          t->boundsMin, t->boundsMax);
        } else {
          t->shape->getAabb(t->object->getWorldTransform(), t->boundsMin, t->boundsMax);
        }
        t->boundsMin -= padding;
        t->boundsMax += padding;
        lo.setMin(t->boundsMin);
        hi.setMax(t->boundsMax);
      }
      if (lo.x() > hi.x()) lo = hi = obj->getWorldTransform().getOrigin();  // (a group always has members)
      m_broadphasePairCache->setAabb(obj->getBroadphaseHandle(), lo, hi, m_dispatcher1);
      continue;
    }
    BodyState* state = obj->getUserIndex() == kBodyObject ? static_cast<BodyState*>(obj->getUserPointer()) : nullptr;
    if (state) state->turning = false;  // (a sleeping piece's pairs read its entry's bounds, as before)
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
        if (state) {
          // Its pairs are tested against its own bounds where it stands now (a bar's arm
          // sweeps through a small part of the box around its sphere).
          obj->getCollisionShape()->getAabb(obj->getWorldTransform(), state->turningMin, state->turningMax);
          state->turningMin -= btVector3(pad, pad, pad);
          state->turningMax += btVector3(pad, pad, pad);
          state->turning = true;
        }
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
    if (body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
    // A piece that was not moved since the last step (a closed door) stands still: Bullet
    // would find a turn of a rounding's size in its matrix times its own inverse.
    const btTransform& now = body->getWorldTransform();
    const btTransform& before = body->getInterpolationWorldTransform();
    if (now.getOrigin() == before.getOrigin() && now.getBasis()[0] == before.getBasis()[0] &&
        now.getBasis()[1] == before.getBasis()[1] && now.getBasis()[2] == before.getBasis()[2]) {
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
      body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
      continue;
    }
    body->saveKinematicState(dt);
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

// How far apart two objects' bounds may be and still hold a contact: the manifold's
// breaking distance is the smaller of the two shapes' (Bullet's relative threshold), or
// Bullet's default; the bounds of objects that never moved are not padded, so pad here.
btScalar ReachOf(const btCollisionObject* o0, const btCollisionObject* o1) {
  return btMax(gContactBreakingThreshold, btMin(KeepsPointsTo(o0), KeepsPointsTo(o1)));
}

/// The bounds a pair's test reads for an entry: its broadphase bounds, or a turning
/// kinematic body's own.
const btVector3& PairMin(const btBroadphaseProxy& p) {
  const auto* o = static_cast<const btCollisionObject*>(p.m_clientObject);
  if (o->getUserIndex() == kBodyObject)
    if (const auto* b = static_cast<const BodyState*>(o->getUserPointer()); b->turning) return b->turningMin;
  return p.m_aabbMin;
}
const btVector3& PairMax(const btBroadphaseProxy& p) {
  const auto* o = static_cast<const btCollisionObject*>(p.m_clientObject);
  if (o->getUserIndex() == kBodyObject)
    if (const auto* b = static_cast<const BodyState*>(o->getUserPointer()); b->turning) return b->turningMax;
  return p.m_aabbMax;
}

/// Drops the points an algorithm kept, for a pair with no contact to find.
void ClearPoints(btCollisionAlgorithm& algorithm) {
  static thread_local btManifoldArray manifolds;
  manifolds.resize(0);
  algorithm.getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i)
    if (manifolds[i]->getNumContacts() > 0) manifolds[i]->clearManifold();
}

/// The pair of a trigger group and another entry (an object, or another group): every pair
/// of members runs as the near callback below runs a pair of entries, each with its own
/// algorithm (found on the member's own object, so with its own manifold) made when its
/// bounds first come within reach and kept while the group's pair lasts.
class GroupPairAlgorithm final : public btCollisionAlgorithm {
 public:
  explicit GroupPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci) : btCollisionAlgorithm(ci) {}
  ~GroupPairAlgorithm() override { Release(); }
  void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*, const btDispatcherInfo&,
                        btManifoldResult*) override {}  // the near callback runs the members
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& out) override {
    for (int i = 0; i < m_Count; ++i)
      if (m_Members[i]) m_Members[i]->getAllContactManifolds(out);
  }

  /// Whether the pair has nothing to do in this step: no member holds points, and the two
  /// entries' bounds are apart by more than any member keeps points to (what Run finds first
  /// for most pairs, asked without setting up its two sides).
  bool Idle(const btBroadphaseProxy& p0, const btBroadphaseProxy& p1) const {
    if (m_Kept || !(m_Keep < BT_LARGE_FLOAT)) return false;
    const btVector3 reach(m_Keep, m_Keep, m_Keep);
    return !TestAabbAgainstAabb2(PairMin(p0) - reach, PairMax(p0) + reach, PairMin(p1), PairMax(p1));
  }

  template <class World>  // the world's Impl, which asks whether two members may meet
  void Run(const World& impl, const btBroadphaseProxy& p0, const btBroadphaseProxy& p1,
           const btDispatcherInfo& info) {
    const Side a(p0), b(p1);
    // (A group leaves the world whenever its members change, and its pairs with it; the
    // check keeps a pair from reading past its members should that ever not hold.)
    if (!m_Members || m_Count != a.count * b.count) {
      Release();
      m_Count = a.count * b.count;
      m_Members = static_cast<btCollisionAlgorithm**>(btAlignedAlloc(sizeof(btCollisionAlgorithm*) * m_Count, 16));
      m_Meets = static_cast<uint8_t*>(btAlignedAlloc(static_cast<size_t>(m_Count), 16));
      for (int i = 0; i < m_Count; ++i) {
        m_Members[i] = nullptr;
        m_Meets[i] = kUnasked;
      }
    }
    // Most pairs are candidates only, the two entries' bounds apart by more than any of
    // their members keeps points to: one test for all of them.
    const btScalar keep = btMax(gContactBreakingThreshold, btMin(a.keeps, b.keeps));
    m_Keep = keep;  // (the same while the pair lasts: a change to either side takes it out of the world)
    const btVector3 reach(keep, keep, keep);
    if (keep < BT_LARGE_FLOAT && !TestAabbAgainstAabb2(a.lo - reach, a.hi + reach, b.lo, b.hi)) {
      if (m_Kept) Clear();
      return;
    }
    m_Kept = true;
    // When one side keeps points no farther than Bullet's default (a character's sensors),
    // every pair of members reaches that far: worked out once, not per pair.
    const bool sameReach = a.keeps <= gContactBreakingThreshold || b.keeps <= gContactBreakingThreshold;
    const btVector3 same(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    for (int i = 0; i < a.count; ++i) {
      btCollisionObject* oa = a.Object(i);
      if (!oa) continue;
      const btVector3& aMin = a.Min(i);
      const btVector3& aMax = a.Max(i);
      const btVector3 aReachMin = aMin - same, aReachMax = aMax + same;  // (when sameReach)
      if (sameReach && b.members && b.count > 1 && !TestAabbAgainstAabb2(aReachMin, aReachMax, b.lo, b.hi)) {
        // Apart from the other group's bounds, so from each of its members (a character's
        // sensor against another character's): what each member test below would find.
        for (int j = 0; j < b.count; ++j) {
          const int index = i * b.count + j;
          if (b.Object(j) && m_Members[static_cast<size_t>(index)] && MayHold(index)) {
            ClearPoints(*m_Members[static_cast<size_t>(index)]);
            m_Holding &= ~Bit(index);
          }
        }
        continue;
      }
      for (int j = 0; j < b.count; ++j) {
        btCollisionObject* ob = b.Object(j);
        if (!ob) continue;
        const int index = i * b.count + j;
        btCollisionAlgorithm*& member = m_Members[static_cast<size_t>(index)];
        bool apart;
        if (sameReach) {
          apart = !TestAabbAgainstAabb2(aReachMin, aReachMax, b.Min(j), b.Max(j));
        } else {
          const btScalar k = ReachOf(oa, ob);
          const btVector3 r(k, k, k);
          apart = k < BT_LARGE_FLOAT && !TestAabbAgainstAabb2(aMin - r, aMax + r, b.Min(j), b.Max(j));
        }
        // Whether the two may meet is asked once: the layers and bodies it depends on
        // change only through the structure, which takes the pair out of the world.
        uint8_t& meets = m_Meets[index];
        if (!apart && meets == kUnasked) meets = impl.MayMeet(oa, ob) ? kMeet : kNever;
        if (apart || meets == kNever) {
          if (member && MayHold(index)) {
            ClearPoints(*member);
            m_Holding &= ~Bit(index);
          }
          continue;
        }
        // What the dispatcher's needsCollision asks, without the call.
        if ((!oa->isActive() && !ob->isActive()) || !oa->checkCollideWith(ob) || !ob->checkCollideWith(oa)) continue;
        btCollisionObjectWrapper wa(nullptr, oa->getCollisionShape(), oa, oa->getWorldTransform(), -1, -1);
        btCollisionObjectWrapper wb(nullptr, ob->getCollisionShape(), ob, ob->getWorldTransform(), -1, -1);
        if (!member) member = m_dispatcher->findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        if (!member) continue;
        btManifoldResult result(&wa, &wb);
        member->processCollision(&wa, &wb, info, &result);
        m_Holding |= Bit(index);
      }
    }
  }

 private:
  /// One side of the pair: a group's members with their own bounds, or a single entry.
  struct Side {
    explicit Side(const btBroadphaseProxy& p) : lo(PairMin(p)), hi(PairMax(p)) {
      auto* o = static_cast<btCollisionObject*>(p.m_clientObject);
      if (o->getUserIndex() == kTriggerGroupObject) {
        const BodyState& group = *static_cast<const BodyState*>(o->getUserPointer());
        members = &group.triggers;
        count = static_cast<int>(members->size());
        keeps = group.triggersKeep;
      } else {
        single = o;
        keeps = KeepsPointsTo(o);
      }
    }
    btScalar keeps = BT_LARGE_FLOAT;  // the farthest any member keeps points to
    btCollisionObject* Object(int i) const { return members ? (*members)[static_cast<size_t>(i)]->object.get() : single; }
    const btVector3& Min(int i) const { return members ? (*members)[static_cast<size_t>(i)]->boundsMin : lo; }
    const btVector3& Max(int i) const { return members ? (*members)[static_cast<size_t>(i)]->boundsMax : hi; }
    const btVector3& lo;  // the whole side's bounds
    const btVector3& hi;
    const std::vector<ColliderState*>* members = nullptr;
    btCollisionObject* single = nullptr;
    int count = 1;
  };

  /// Drops the points of every member.
  void Clear() {
    for (int i = 0; i < m_Count; ++i)
      if (m_Members[i] && MayHold(i)) ClearPoints(*m_Members[i]);
    m_Kept = false;
    m_Holding = 0;
  }
  // Which members ran since their points were last dropped (past the 64th: all of them).
  static uint64_t Bit(int index) { return index < 64 ? uint64_t{1} << index : 0; }
  bool MayHold(int index) const { return index >= 64 || (m_Holding & Bit(index)) != 0; }
  void Release() {
    for (int i = 0; i < m_Count; ++i)
      if (btCollisionAlgorithm* a = m_Members[i]) {
        a->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(a);
      }
    if (m_Members) btAlignedFree(m_Members);
    if (m_Meets) btAlignedFree(m_Meets);
    m_Members = nullptr;
    m_Meets = nullptr;
    m_Count = 0;
    m_Holding = 0;
  }

  btCollisionAlgorithm** m_Members = nullptr;  // a's i-th with b's j-th at i * (b's count) + j
  enum : uint8_t { kUnasked, kMeet, kNever };
  uint8_t* m_Meets = nullptr;  // whether each pair of members may meet, by the same index
  int m_Count = 0;
  bool m_Kept = false;  // some member may hold points
  uint64_t m_Holding = 0;
  btScalar m_Keep = BT_LARGE_FLOAT;  // how far the members keep points to (known from the first run)
};

}  // namespace

// The broadphase keeps pairs while their tree boxes overlap, which reach well past the
// objects' own bounds. A pair whose bounds are apart by more than the distance out to which
// Bullet keeps the pair's points has no contact to find, so its narrowphase would only
// drop the points it kept: drop them here and skip the shape test.
void PhysicsWorld::Impl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                      const btDispatcherInfo& info) {
  const btBroadphaseProxy* p0 = pair.m_pProxy0;
  const btBroadphaseProxy* p1 = pair.m_pProxy1;
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  if (o0->getUserIndex() == kTriggerGroupObject || o1->getUserIndex() == kTriggerGroupObject) {
    if (!pair.m_algorithm) {
      btCollisionAlgorithmConstructionInfo ci(&dispatcher, 0);
      pair.m_algorithm = new (dispatcher.allocateCollisionAlgorithm(sizeof(GroupPairAlgorithm))) GroupPairAlgorithm(ci);
    }
    auto* group = static_cast<GroupPairAlgorithm*>(pair.m_algorithm);
    if (!group->Idle(*p0, *p1)) group->Run(*static_cast<Dispatcher&>(dispatcher).impl, *p0, *p1, info);
    return;
  }
  const btScalar keep = ReachOf(o0, o1);
  const btVector3 reach(keep, keep, keep);
  if (keep >= BT_LARGE_FLOAT ||
      TestAabbAgainstAabb2(PairMin(*p0) - reach, PairMax(*p0) + reach, PairMin(*p1), PairMax(*p1))) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (pair.m_algorithm) ClearPoints(*pair.m_algorithm);
}

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : self(owner) {
  dispatcher.setNearCallback(&NearCallback);
  dispatcher.impl = this;
  // A group's pair lives in the dispatcher's pool of algorithms, whose blocks fit Bullet's largest.
  static_assert(sizeof(GroupPairAlgorithm) <= sizeof(btCompoundCollisionAlgorithm));
  static_assert(sizeof(physics::TriggerBoxAlgorithm) <= sizeof(btCompoundCollisionAlgorithm) &&
                sizeof(physics::TriggerCapsuleBoxAlgorithm) <= sizeof(btCompoundCollisionAlgorithm) &&
                sizeof(physics::TriggerCompoundAlgorithm) <= sizeof(btCompoundCollisionAlgorithm));
  // A moving proxy's tree box reaches ahead of it by its own size in the way it
  // goes, so that a body running along is re-inserted into the tree (and its pairs searched
  // for again) every few steps instead of every step. The wider boxes only bring more
  // candidate pairs, which the near callback above turns away by their true bounds.
  broadphase.m_prediction = 2.0f;

  filter.impl = this;
  capsuleBox.penetration = &penetration;
  capsuleBox.pairs = &triggerPairs;
  triggerBox.pairs = &triggerPairs;
  triggerCompound.pairs = &triggerPairs;
  triggerCompound.placesOf = [](const btCollisionObject& o) -> physics::CompoundPlaces* {
    return o.getUserIndex() == kBodyObject ? &static_cast<BodyState*>(o.getUserPointer())->childPlaces : nullptr;
  };
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &capsuleBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &triggerBox);
  for (int other : {BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE}) {
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, other, &triggerCompound);
    dispatcher.registerCollisionCreateFunc(other, COMPOUND_SHAPE_PROXYTYPE, &triggerCompound);
  }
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
  // The trigger groups' pairs hold algorithms on their members' objects: they go first.
  for (auto& b : bodies) RemoveTriggerGroup(*b);
  for (auto& b : bodies) {
    if (b->inWorld) world.removeRigidBody(b->body.get());
    if (b->life->alive) b->owner->SetPhysicsState(nullptr);
  }
  for (auto& c : colliders) {
    if (c->object && c->object->getBroadphaseHandle()) world.removeCollisionObject(c->object.get());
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
  ++m.triggerPairs.step;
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
