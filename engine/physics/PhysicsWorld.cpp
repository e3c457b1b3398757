// PhysicsWorld on Bullet.
//
// Sections: 1. state kept per collider and per body; 2. shapes; 3. the broadphase filter;
// 4. structure (joining and leaving the world); 5. pose push and write-back; 6. contact
// pairs and events; 7. queries; 8. component-facing calls.
//
// Each body is one btRigidBody whose shape is its single solid collider (when that one
// sits at the body's origin) or a compound of all its solid colliders. Static colliders
// and every trigger get a collision object of their own; a trigger on a body follows the
// body's pose. Touching pairs are read from Bullet's contact manifolds after the step,
// resolved to engine colliders (compound children by the contact's child index), sorted
// by a pair key of collider ids, and merged with the previous step's sorted list: no hash
// maps and, once the vectors have grown, no allocation per step.
//
// Rejected: ghost objects with pair caches of their own for triggers (a second overlap
// bookkeeping next to the manifolds Bullet keeps anyway), and Bullet's contact-added and
// contact-destroyed callbacks for events (they fire inside the step, per point and not
// per pair, and cannot see a pair lost to a collider leaving the world).
#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Transform.h"

namespace engine {

// ============================================================ 1. state
namespace detail {

struct BodyState;

struct ColliderState {
  Collider* owner = nullptr;
  std::shared_ptr<LifeToken> life;
  uint32_t id = 0;
  bool removed = false;
  bool dirty = true;  // needs (re)joining: new, shape changed, body changed, layer changed
  bool trigger = false;
  int layer = 0;
  BodyState* body = nullptr;  // attached body, or null when static
  int childIndex = -1;        // index among the body's solids
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btScalar> meshVerts;
  std::vector<int> meshIndices;
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
  btTransform localToBody = btTransform::getIdentity();
  btTransform centerOffset = btTransform::getIdentity();  // shape centre within the collider's transform
  // The transform's world pose and scale when we last pushed it.
  Vector3 pos, scale{1, 1, 1};
  Quaternion rot;
  uint64_t stamp = 0;  // TransformStamp when pos/rot were taken
};

struct BodyState {
  Rigidbody* owner = nullptr;
  std::shared_ptr<LifeToken> life;
  bool removed = false;
  bool dirty = true;  // rebuild shape and re-add
  bool kinematic = false;
  bool offsetChildren = false;  // some solid collider sits on another object than the body's
  int layer = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> empty;
  std::vector<ColliderState*> solids;
  std::vector<ColliderState*> triggers;
  Vector3 pos, scale{1, 1, 1};
  Quaternion rot;
  uint64_t stamp = 0;  // TransformStamp when pos/rot were taken
  // As the step began, for the relative velocity of contacts.
  Vector3 stepStartVelocity, stepStartAngular, stepStartCenter;
  bool inWorld = false;
};

}  // namespace detail

using detail::BodyState;
using detail::ColliderState;

namespace {

enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }
inline Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
inline bool SamePose(const Vector3& p, const Quaternion& q, const Vector3& p2, const Quaternion& q2) {
  return p.x == p2.x && p.y == p2.y && p.z == p2.z && q.x == q2.x && q.y == q2.y && q.z == q2.z && q.w == q2.w;
}

// Bullet's damping coefficient d (it scales velocity by (1 - d)^dt each step) that matches
// our drag, which divides velocity by (1 + drag*dt) each fixed step.
float DampingFor(float drag, float dt) {
  if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
  float keepPerStep = 1.0f / (1.0f + drag * dt);
  float d = 1.0f - std::pow(keepPerStep, 1.0f / dt);
  return std::clamp(d, 0.0f, 1.0f);
}

// Changes whenever the world pose of `t` may have changed: any local value of it or of an
// ancestor was set, or the chain of parents is another. Lets the push skip the world-pose
// walk for the (many) shapes that never move.
uint64_t TransformStamp(const Transform& t) {
  uint64_t s = 0;
  for (const Transform* p = &t; p; p = p->Parent())
    s = s * 1000003u + p->ChangeCount() + (reinterpret_cast<uintptr_t>(p) >> 4);
  return s;
}

// Contacts at most this far apart count as touching (Bullet keeps points a little past contact).
constexpr float kTouchSlop = 0.01f;

}  // namespace

// ============================================================ Impl
struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  PhysicsWorld& self;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  struct Filter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  } filter;

  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<std::unique_ptr<ColliderState>> deadColliders;  // freed at the next step
  std::vector<std::unique_ptr<BodyState>> deadBodies;
  bool structureDirty = false;
  uint32_t nextId = 1;

  // Contacts of one step.
  struct RawPoint {
    uint64_t key;
    ColliderState* a;  // lower id
    ColliderState* b;
    ContactPoint cp;   // normal from b toward a
  };
  struct Pair {
    uint64_t key;
    ColliderState* a;
    ColliderState* b;
    bool trigger;
    uint32_t first, count;  // into points
  };
  enum class EventKind : uint8_t { Enter, Stay, Exit };
  struct Event {
    EventKind kind;
    bool trigger;
    bool forced;  // an exit because a collider left: delivered although it is no longer in the world
    ColliderState* a;
    ColliderState* b;
    uint32_t first, count;
    Vector3 relVel;  // a's velocity minus b's
  };
  std::vector<RawPoint> raw;
  std::vector<Pair> prev, cur;
  std::vector<ContactPoint> prevPoints, curPoints;  // contacts of prev / cur pairs
  std::vector<ContactPoint> eventPoints;             // copies for this step's events
  std::vector<ContactPoint> flipped;
  std::vector<Event> events;
  bool delivering = false;
  size_t deliverIndex = 0;

  // 2. shapes
  void BuildShape(ColliderState& c, const Vector3& lossyScale);
  // 4. structure
  void Sync();
  void JoinCollider(ColliderState& c);
  void LeaveCollider(ColliderState& c);
  void RebuildBody(BodyState& b);
  void RemoveBodyFromWorld(BodyState& b);
  BodyState* FindBodyFor(const Collider& c) const;
  void MarkSubtreeDirty(GameObject& go);
  void AddTriggerObject(ColliderState& c, const btTransform& pose, bool onBody);
  void WakeTouching(const btCollisionObject* obj);
  // 5. poses
  void PushPoses(float dt);
  void WriteBack();
  btTransform ColliderWorld(const ColliderState& c) const;
  // 6. events
  void CollectPairs();
  void DiffPairs();
  void Deliver();
  void DeliverEvent(const Event& e);
  void DeliverSide(ColliderState& self, ColliderState& other, const Event& e, bool selfIsA);
  void ExitPairsOf(ColliderState& c);
  bool EnterPending(const Pair& p) const;
  ColliderState* Resolve(const btCollisionObject* obj, int childIndex) const;
  Vector3 VelocityOf(const ColliderState& c, const Vector3& point) const;
};

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : self(owner) {
  filter.impl = this;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(ToBt(owner.m_Gravity));
  // Static shapes are re-bounded by us when they move; Bullet need not refresh them every step.
  world.setForceUpdateAllAabbs(false);
  raw.reserve(256);
  prev.reserve(128);
  cur.reserve(128);
  prevPoints.reserve(512);
  curPoints.reserve(512);
  eventPoints.reserve(512);
  events.reserve(128);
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

// ============================================================ 2. shapes
void PhysicsWorld::Impl::BuildShape(ColliderState& c, const Vector3& lossyScale) {
  ColliderShapeDesc d = c.owner->ShapeDesc();
  Vector3 s = Abs(lossyScale);
  c.meshArray.reset();
  c.centerOffset.setIdentity();
  c.centerOffset.setOrigin(ToBt(Vector3::Scale(d.center, lossyScale)));
  bool onBody = c.body != nullptr;  // Bullet collides no triangle mesh with another: bodies get hulls
  switch (d.kind) {
    case ColliderShapeDesc::Kind::Box: {
      Vector3 half = Vector3::Scale(Abs(d.size), s) * 0.5f;
      half = Vector3::Max(half, Vector3{1e-4f, 1e-4f, 1e-4f});
      c.shape = std::make_unique<btBoxShape>(ToBt(half));
      break;
    }
    case ColliderShapeDesc::Kind::Sphere: {
      float r = std::fabs(d.radius) * std::max({s.x, s.y, s.z});
      c.shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
      break;
    }
    case ColliderShapeDesc::Kind::Capsule: {
      int axis = std::clamp(d.direction, 0, 2);
      float radial = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
      float r = std::max(std::fabs(d.radius) * radial, 1e-4f);
      float h = std::fabs(d.height) * s[axis];
      float cyl = std::max(h - 2.0f * r, 0.0f);
      if (axis == 0)
        c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (axis == 1)
        c.shape = std::make_unique<btCapsuleShape>(r, cyl);
      else
        c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      break;
    }
    case ColliderShapeDesc::Kind::Mesh:
    case ColliderShapeDesc::Kind::ConvexMesh: {
      const auto* verts = d.vertices;
      const auto* idx = d.indices;
      bool convex = d.kind == ColliderShapeDesc::Kind::ConvexMesh || onBody;
      bool hasTriangles = idx && idx->size() >= 3 && verts && !verts->empty();
      if (!verts || verts->empty()) {
        Log::Warning(fmt::format("MeshCollider on \"{}\" has no vertices; it collides as a point",
                                 c.owner->GetGameObject().Name()));
        c.shape = std::make_unique<btSphereShape>(1e-3f);
        break;
      }
      if (convex || !hasTriangles) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vector3& v : *verts) hull->addPoint(ToBt(Vector3::Scale(v, lossyScale)), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        c.shape = std::move(hull);
        break;
      }
      c.meshVerts.clear();
      c.meshVerts.reserve(verts->size() * 3);
      for (const Vector3& v : *verts) {
        Vector3 w = Vector3::Scale(v, lossyScale);
        c.meshVerts.insert(c.meshVerts.end(), {w.x, w.y, w.z});
      }
      c.meshIndices.clear();
      int n = static_cast<int>(verts->size());
      for (size_t i = 0; i + 2 < idx->size(); i += 3) {
        int i0 = (*idx)[i], i1 = (*idx)[i + 1], i2 = (*idx)[i + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
        c.meshIndices.insert(c.meshIndices.end(), {i0, i1, i2});
      }
      if (c.meshIndices.size() != (idx->size() / 3) * 3)
        Log::Warning(fmt::format("MeshCollider on \"{}\": triangles with indices out of range were skipped",
                                 c.owner->GetGameObject().Name()));
      if (c.meshIndices.empty()) {
        c.shape = std::make_unique<btSphereShape>(1e-3f);
        break;
      }
      c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(c.meshIndices.size() / 3), c.meshIndices.data(), static_cast<int>(3 * sizeof(int)), n,
          c.meshVerts.data(), static_cast<int>(3 * sizeof(btScalar)));
      c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
      break;
    }
  }
}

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

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  if (!o0 || !o1) return false;
  FilterInfo a = InfoOf(o0), b = InfoOf(o1);
  if (!a.hasBody && !b.hasBody) return false;
  if (!impl->self.LayersCollide(a.layer, b.layer)) return false;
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
  for (Collider* c : go.GetComponentsInChildren<Collider>(true))
    if (c->PhysicsState()) {
      c->PhysicsState()->dirty = true;
      structureDirty = true;
    }
}

btTransform PhysicsWorld::Impl::ColliderWorld(const ColliderState& c) const {
  return Pose(c.pos, c.rot) * c.centerOffset;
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
  world.addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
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
}

void PhysicsWorld::Impl::LeaveCollider(ColliderState& c) {
  if (c.object) {
    WakeTouching(c.object.get());
    world.removeCollisionObject(c.object.get());
    c.object.reset();
  }
  if (c.body) {
    auto& list = c.trigger ? c.body->triggers : c.body->solids;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    if (!c.trigger) c.body->dirty = true;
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
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyState& b) {
  if (b.inWorld) {
    WakeTouching(b.body.get());
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  for (ColliderState* t : b.triggers)
    if (t->object) {
      world.removeCollisionObject(t->object.get());
      t->object.reset();
    }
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
    c.childIndex = static_cast<int>(i);
    if (&c.owner->GetGameObject() != &rb.GetGameObject()) b.offsetChildren = true;
  }
  btCollisionShape* shape = nullptr;
  b.compound.reset();
  bool single = b.solids.size() == 1 && !b.offsetChildren &&
                b.solids[0]->centerOffset.getOrigin().fuzzyZero();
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
  RigidbodyConstraints k = rb.Constraints();
  body.setLinearFactor(btVector3(HasAny(k, RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
                                 HasAny(k, RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
                                 HasAny(k, RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f));
  body.setAngularFactor(btVector3(HasAny(k, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
                                  HasAny(k, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
                                  HasAny(k, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f));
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
    body.setLinearVelocity(ToBt(rb.PendingVelocity()));
    body.setAngularVelocity(ToBt(rb.PendingAngularVelocity()));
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
    tc->stamp = TransformStamp(ct);
    AddTriggerObject(*tc, ColliderWorld(*tc), true);
  }
  b.dirty = false;
}

void PhysicsWorld::Impl::Sync() {
  if (!structureDirty) return;
  structureDirty = false;
  for (auto& c : colliders)
    if (c->dirty) JoinCollider(*c);
  for (auto& b : bodies)
    if (b->dirty) RebuildBody(*b);
}

// ============================================================ 5. poses
void PhysicsWorld::Impl::PushPoses(float dt) {
  for (auto& bp : bodies) {
    BodyState& b = *bp;
    if (!b.body) continue;
    Rigidbody& rb = *b.owner;
    Transform& t = rb.GetTransform();
    if (rb.GetGameObject().Layer() != b.layer) {
      b.dirty = true;
      structureDirty = true;
    }
    uint64_t stamp = TransformStamp(t);
    bool moved = false;
    Vector3 p = b.pos;
    Quaternion q = b.rot;
    if (stamp != b.stamp) {
      b.stamp = stamp;
      p = t.Position();
      q = t.Rotation();
      moved = !SamePose(p, q, b.pos, b.rot);
      if (!(t.LossyScale() == b.scale)) {
        MarkSubtreeDirty(rb.GetGameObject());
        b.dirty = true;
        structureDirty = true;
      }
    }
    if (moved) {
      b.pos = p;
      b.rot = q;
      btTransform pose = Pose(p, q);
      b.body->setWorldTransform(pose);
      if (!b.kinematic) {
        // Code set the transform: teleport (a kinematic body keeps its previous pose in
        // the interpolation transform, from which Bullet derives its push velocity).
        b.body->setInterpolationWorldTransform(pose);
        b.body->activate(true);
      }
      world.updateSingleAabb(b.body.get());
    }
    if (b.offsetChildren) {
      btTransform inv = Pose(b.pos, b.rot).inverse();
      for (ColliderState* c : b.solids) {
        Transform& ct = c->owner->GetTransform();
        Vector3 cp = ct.Position();
        Quaternion cq = ct.Rotation();
        if (SamePose(cp, cq, c->pos, c->rot)) continue;
        c->pos = cp;
        c->rot = cq;
        c->localToBody = inv * ColliderWorld(*c);
        if (b.compound) b.compound->updateChildTransform(c->childIndex, c->localToBody, true);
      }
    }
    // Triggers on a body follow their own transforms: a sensor under a model that turns
    // to face the way its character runs turns with it.
    for (ColliderState* c : b.triggers) {
      if (!c->object) continue;
      Transform& ct = c->owner->GetTransform();
      uint64_t cs = TransformStamp(ct);
      if (cs == c->stamp) continue;
      c->stamp = cs;
      c->pos = ct.Position();
      c->rot = ct.Rotation();
      c->object->setWorldTransform(ColliderWorld(*c));
      world.updateSingleAabb(c->object.get());
    }
  }
  for (auto& cp : colliders) {
    ColliderState& c = *cp;
    if (c.body || !c.object) continue;
    Transform& t = c.owner->GetTransform();
    if (c.owner->GetGameObject().Layer() != c.layer) {
      c.dirty = true;
      structureDirty = true;
      continue;
    }
    uint64_t stamp = TransformStamp(t);
    if (stamp == c.stamp) continue;
    c.stamp = stamp;
    if (!(t.LossyScale() == c.scale)) {
      c.dirty = true;
      structureDirty = true;
      continue;
    }
    Vector3 p = t.Position();
    Quaternion q = t.Rotation();
    if (SamePose(p, q, c.pos, c.rot)) continue;
    c.pos = p;
    c.rot = q;
    c.object->setWorldTransform(ColliderWorld(c));
    world.updateSingleAabb(c.object.get());
    WakeTouching(c.object.get());
  }
  if (structureDirty) Sync();
  for (auto& bp : bodies)
    if (bp->body) {
      btRigidBody& body = *bp->body;
      btVector3 lin = body.getLinearVelocity(), ang = body.getAngularVelocity();
      // A kinematic body moves this step by what was pushed; Bullet derives the same velocity.
      if (bp->kinematic)
        btTransformUtil::calculateVelocity(body.getInterpolationWorldTransform(), body.getWorldTransform(), dt, lin, ang);
      bp->stepStartVelocity = FromBt(lin);
      bp->stepStartAngular = FromBt(ang);
      bp->stepStartCenter = FromBt(body.getWorldTransform().getOrigin());
    }
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& bp : bodies) {
    BodyState& b = *bp;
    if (b.kinematic || !b.body || !b.body->isActive()) continue;
    const btTransform& w = b.body->getWorldTransform();
    Vector3 p = FromBt(w.getOrigin());
    Quaternion q = FromBt(w.getRotation());
    Transform& t = b.owner->GetTransform();
    if (!(p == b.pos)) t.SetPosition(p);
    if (!SamePose(Vector3{}, q, Vector3{}, b.rot)) t.SetRotation(q);
    // Remember what the transform now holds, so that only code's own changes read as moves.
    b.pos = t.Position();
    b.rot = t.Rotation();
    b.stamp = TransformStamp(t);
  }
}

// ============================================================ 6. events
ColliderState* PhysicsWorld::Impl::Resolve(const btCollisionObject* obj, int childIndex) const {
  if (obj->getUserIndex() == kColliderObject) return static_cast<ColliderState*>(obj->getUserPointer());
  if (obj->getUserIndex() != kBodyObject) return nullptr;
  auto* b = static_cast<BodyState*>(obj->getUserPointer());
  if (b->solids.empty()) return nullptr;
  if (!b->compound) return b->solids[0];
  if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return b->solids[0];
  return b->solids[static_cast<size_t>(childIndex)];
}

Vector3 PhysicsWorld::Impl::VelocityOf(const ColliderState& c, const Vector3& point) const {
  if (!c.body || !c.body->body) return Vector3{};
  const BodyState& b = *c.body;
  // The velocity of the body's material at the contact point: a spinning sweeper's end moves fast.
  return b.stepStartVelocity + Vector3::Cross(b.stepStartAngular, point - b.stepStartCenter);
}

void PhysicsWorld::Impl::CollectPairs() {
  raw.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int pts = m->getNumContacts();
    if (pts == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    bool anyTrigger = (o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
    float slop = anyTrigger ? 0.0f : kTouchSlop;
    for (int p = 0; p < pts; ++p) {
      const btManifoldPoint& mp = m->getContactPoint(p);
      if (mp.getDistance() > slop) continue;
      ColliderState* c0 = Resolve(o0, mp.m_index0);
      ColliderState* c1 = Resolve(o1, mp.m_index1);
      if (!c0 || !c1 || c0 == c1 || c0->removed || c1->removed) continue;
      // Colliders of one body on other objects keep their own layers for events.
      if (!self.LayersCollide(c0->layer, c1->layer)) continue;
      RawPoint r;
      Vector3 n01 = FromBt(mp.m_normalWorldOnB);  // from body1 toward body0
      r.cp.point = (FromBt(mp.getPositionWorldOnA()) + FromBt(mp.getPositionWorldOnB())) * 0.5f;
      r.cp.separation = mp.getDistance();
      if (c0->id < c1->id) {
        r.a = c0;
        r.b = c1;
        r.cp.normal = n01;
      } else {
        r.a = c1;
        r.b = c0;
        r.cp.normal = -n01;
      }
      r.key = (static_cast<uint64_t>(r.a->id) << 32) | r.b->id;
      raw.push_back(r);
    }
  }
  std::sort(raw.begin(), raw.end(), [](const RawPoint& x, const RawPoint& y) {
    return x.key != y.key ? x.key < y.key : x.cp.separation < y.cp.separation;
  });
  cur.clear();
  curPoints.clear();
  for (size_t i = 0; i < raw.size();) {
    size_t j = i;
    Pair pr{raw[i].key, raw[i].a, raw[i].b, raw[i].a->trigger || raw[i].b->trigger,
            static_cast<uint32_t>(curPoints.size()), 0};
    for (; j < raw.size() && raw[j].key == raw[i].key; ++j) curPoints.push_back(raw[j].cp);
    pr.count = static_cast<uint32_t>(j - i);
    cur.push_back(pr);
    i = j;
  }
}

void PhysicsWorld::Impl::DiffPairs() {
  events.clear();
  eventPoints.clear();
  auto push = [&](EventKind kind, const Pair& p, const std::vector<ContactPoint>& pts) {
    Event e{kind, p.trigger, false, p.a, p.b, static_cast<uint32_t>(eventPoints.size()), 0, {}};
    if (!p.trigger) {
      eventPoints.insert(eventPoints.end(), pts.begin() + p.first, pts.begin() + p.first + p.count);
      e.count = p.count;
      Vector3 at = pts[p.first].point;
      e.relVel = VelocityOf(*p.a, at) - VelocityOf(*p.b, at);
    }
    events.push_back(e);
  };
  size_t i = 0, j = 0;
  while (i < prev.size() || j < cur.size()) {
    if (j == cur.size() || (i < prev.size() && prev[i].key < cur[j].key)) {
      push(EventKind::Exit, prev[i], prevPoints);  // exits carry the last contacts they had
      ++i;
    } else if (i == prev.size() || cur[j].key < prev[i].key) {
      push(EventKind::Enter, cur[j], curPoints);
      ++j;
    } else {
      push(EventKind::Stay, cur[j], curPoints);
      ++i;
      ++j;
    }
  }
  prev.swap(cur);
  prevPoints.swap(curPoints);
}

void PhysicsWorld::Impl::ExitPairsOf(ColliderState& c) {
  // Queue an exit for every pair of c that touched in the last step.
  size_t w = 0;
  size_t firstNew = events.size();
  for (size_t r = 0; r < prev.size(); ++r) {
    Pair& p = prev[r];
    if (p.a != &c && p.b != &c) {
      prev[w++] = p;
      continue;
    }
    if (EnterPending(p)) continue;  // neither side heard the enter: it will be dropped, and so is the exit
    Event e{EventKind::Exit, p.trigger, true, p.a, p.b, static_cast<uint32_t>(eventPoints.size()), 0, {}};
    if (!p.trigger) {
      eventPoints.insert(eventPoints.end(), prevPoints.begin() + p.first, prevPoints.begin() + p.first + p.count);
      e.count = p.count;
    }
    events.push_back(e);
  }
  prev.resize(w);
  if (!delivering && events.size() > firstNew) {
    // Outside a physics callback: deliver now, while the leaving collider is alive.
    delivering = true;
    for (size_t k = firstNew; k < events.size(); ++k) {
      Event e = events[k];  // a copy: a handler's own removals append
      DeliverEvent(e);
    }
    events.resize(firstNew);
    delivering = false;
  }
}

bool PhysicsWorld::Impl::EnterPending(const Pair& p) const {
  if (!delivering) return false;
  for (size_t k = deliverIndex + 1; k < events.size(); ++k)
    if (events[k].kind == EventKind::Enter && events[k].a == p.a && events[k].b == p.b) return true;
  return false;
}

void PhysicsWorld::Impl::Deliver() {
  delivering = true;
  for (deliverIndex = 0; deliverIndex < events.size(); ++deliverIndex) {
    Event e = events[deliverIndex];  // a copy: handlers may append
    DeliverEvent(e);
  }
  delivering = false;
  events.clear();
}

void PhysicsWorld::Impl::DeliverEvent(const Event& e) {
  if (!e.a->life->alive || !e.b->life->alive) return;
  if (!e.forced && (e.a->removed || e.b->removed)) return;  // its exit was already sent
  DeliverSide(*e.a, *e.b, e, true);
  if (!e.a->life->alive || !e.b->life->alive) return;
  DeliverSide(*e.b, *e.a, e, false);
}

namespace {
template <class F>
void SendTo(GameObject& go, F&& call) {
  Engine& engine = Engine::Current();
  // By the scene tree's walk rule: a component a handler adds gets the next message, not this one.
  SceneTree::ForEachComponent(go, [&](Component& c) {
    if (!go.ActiveInHierarchy()) return false;
    if (&c == &go.GetTransform() || !c.Enabled() || c.IsDestroyPending()) return true;
    engine.Guard(&c, [&c, &call] { call(c); });
    return true;
  });
}
}  // namespace

void PhysicsWorld::Impl::DeliverSide(ColliderState& me, ColliderState& other, const Event& e, bool meIsA) {
  Collider& otherCol = *other.owner;
  GameObject& mine = me.owner->GetGameObject();
  GameObject* bodyObj = (me.body && me.body->life->alive) ? &me.body->owner->GetGameObject() : nullptr;
  if (bodyObj == &mine) bodyObj = nullptr;
  Ref<GameObject> bodyRef(bodyObj);
  auto life = other.life;
  if (e.trigger) {
    auto call = [&](Component& c) {
      if (!life->alive) return;
      switch (e.kind) {
        case EventKind::Enter: c.OnTriggerEnter(otherCol); break;
        case EventKind::Stay: c.OnTriggerStay(otherCol); break;
        case EventKind::Exit: c.OnTriggerExit(otherCol); break;
      }
    };
    SendTo(mine, call);
    if (GameObject* b = bodyRef.Get()) SendTo(*b, call);
    return;
  }
  Collision col;
  col.collider = &otherCol;
  col.rigidbody = (other.body && other.body->life->alive) ? other.body->owner : nullptr;
  col.gameObject = &otherCol.GetGameObject();
  const ContactPoint* pts = eventPoints.data() + e.first;
  if (meIsA) {
    col.contacts = std::span<const ContactPoint>(pts, e.count);
    col.relativeVelocity = e.relVel;
  } else {
    flipped.assign(pts, pts + e.count);
    for (auto& p : flipped) p.normal = -p.normal;
    col.contacts = std::span<const ContactPoint>(flipped.data(), flipped.size());
    col.relativeVelocity = -e.relVel;
  }
  auto call = [&](Component& c) {
    if (!life->alive) return;
    switch (e.kind) {
      case EventKind::Enter: c.OnCollisionEnter(col); break;
      case EventKind::Stay: c.OnCollisionStay(col); break;
      case EventKind::Exit: c.OnCollisionExit(col); break;
    }
  };
  if (meIsA && e.count > 0) {
    // Handlers may queue exits (appending to eventPoints); read through a private copy.
    flipped.assign(pts, pts + e.count);
    col.contacts = std::span<const ContactPoint>(flipped.data(), flipped.size());
  }
  SendTo(mine, call);
  if (GameObject* b = bodyRef.Get()) SendTo(*b, call);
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

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return true;
  return (m_LayerMasks[a] & (1u << b)) != 0;
}

void PhysicsWorld::OnFixedStep(float dt) {
  Impl& m = *m_Impl;
  // States that left during the last step's callbacks are no longer referenced by any event.
  m.deadColliders.clear();
  m.deadBodies.clear();
  m.Sync();
  m.PushPoses(dt);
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

Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) const {
  ColliderState* s = c.PhysicsState();
  if (!s) return nullptr;
  if (s->dirty) m_Impl->Sync();
  return s->body ? s->body->owner : nullptr;
}

bool PhysicsWorld::ColliderBounds(const Collider& c, Vector3& min, Vector3& max) {
  m_Impl->Sync();
  ColliderState* s = c.PhysicsState();
  if (!s || !s->shape) return false;
  btTransform pose;
  if (s->object)
    pose = s->object->getWorldTransform();
  else if (s->body && s->body->body)
    pose = s->body->body->getWorldTransform() * s->localToBody;
  else
    return false;
  btVector3 lo, hi;
  s->shape->getAabb(pose, lo, hi);
  min = FromBt(lo);
  max = FromBt(hi);
  return true;
}

namespace {
btRigidBody* LiveBody(const Rigidbody& rb) {
  BodyState* s = rb.PhysicsState();
  return (s && s->body && s->inWorld) ? s->body.get() : nullptr;
}
}  // namespace

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb) const {
  if (btRigidBody* b = LiveBody(rb)) return FromBt(b->getLinearVelocity());
  return rb.PendingVelocity();
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const Vector3& v) {
  if (rb.IsKinematic()) return;  // a kinematic body's velocity comes from its motion
  if (btRigidBody* b = LiveBody(rb)) {
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    if (v.SqrMagnitude() > 0.0f) b->activate(true);
    return;
  }
  rb.StoreVelocities(v, rb.PendingAngularVelocity());
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& rb) const {
  if (btRigidBody* b = LiveBody(rb)) return FromBt(b->getAngularVelocity());
  return rb.PendingAngularVelocity();
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& rb, const Vector3& w) {
  if (rb.IsKinematic()) return;
  if (btRigidBody* b = LiveBody(rb)) {
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    if (w.SqrMagnitude() > 0.0f) b->activate(true);
    return;
  }
  rb.StoreVelocities(rb.PendingVelocity(), w);
}

void PhysicsWorld::AddBodyForce(Rigidbody& rb, const Vector3& f, int mode, bool torque) {
  if (rb.IsKinematic()) return;
  m_Impl->Sync();
  btRigidBody* b = LiveBody(rb);
  auto fm = static_cast<ForceMode>(mode);
  if (!b) {
    // Not in the world yet: impulses and velocity changes go to the starting velocity;
    // continuous forces need a step and are dropped.
    float inv = fm == ForceMode::Impulse ? 1.0f / std::max(rb.Mass(), 1e-4f) : 1.0f;
    if (fm == ForceMode::Impulse || fm == ForceMode::VelocityChange) {
      if (torque)
        rb.StoreVelocities(rb.PendingVelocity(), rb.PendingAngularVelocity() + f * inv);
      else
        rb.StoreVelocities(rb.PendingVelocity() + f * inv, rb.PendingAngularVelocity());
    }
    return;
  }
  btVector3 v = ToBt(f);
  b->activate(true);
  float mass = std::max(rb.Mass(), 1e-4f);
  if (!torque) {
    switch (fm) {
      case ForceMode::Force: b->applyCentralForce(v); break;
      case ForceMode::Acceleration: b->applyCentralForce(v * mass); break;
      case ForceMode::Impulse: b->applyCentralImpulse(v); break;
      case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + v * b->getLinearFactor()); break;
    }
    return;
  }
  switch (fm) {
    case ForceMode::Force: b->applyTorque(v); break;
    case ForceMode::Acceleration: {
      btVector3 inertiaInv = b->getInvInertiaDiagLocal();
      btVector3 I(inertiaInv.x() > 0 ? 1 / inertiaInv.x() : 0, inertiaInv.y() > 0 ? 1 / inertiaInv.y() : 0,
                  inertiaInv.z() > 0 ? 1 / inertiaInv.z() : 0);
      b->applyTorque(v * I);
      break;
    }
    case ForceMode::Impulse: b->applyTorqueImpulse(v); break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + v * b->getAngularFactor()); break;
  }
}

void PhysicsWorld::SetBodySleeping(Rigidbody& rb, bool sleep) {
  m_Impl->Sync();
  btRigidBody* b = LiveBody(rb);
  if (!b || rb.IsKinematic()) return;
  if (sleep) {
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  } else {
    b->activate(true);
  }
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const {
  btRigidBody* b = LiveBody(rb);
  return b && !rb.IsKinematic() && !b->isActive();
}

// ============================================================ 7. queries
namespace {
bool Accept(const ColliderState* c, uint32_t layerMask, bool includeTriggers) {
  if (!c || c->removed) return false;
  if (c->trigger && !includeTriggers) return false;
  int layer = c->owner->GetGameObject().Layer();
  return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
}
}  // namespace

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, bool includeTriggers,
                                 std::vector<Collider*>& out) {
  out.clear();
  Impl& m = *m_Impl;
  m.Sync();
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  struct Callback : btCollisionWorld::ContactResultCallback {
    Impl* impl;
    uint32_t mask;
    bool triggers;
    std::vector<Collider*>* out;
    const btCollisionObject* probe;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      if (cp.getDistance() > 0) return 0;
      bool firstIsProbe = w0->getCollisionObject() == probe;
      const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
      int idx = firstIsProbe ? index1 : index0;
      ColliderState* c = impl->Resolve(other, idx);
      if (!Accept(c, mask, triggers)) return 0;
      if (std::find(out->begin(), out->end(), c->owner) == out->end()) out->push_back(c->owner);
      return 0;
    }
  } cb;
  cb.impl = &m;
  cb.mask = layerMask;
  cb.triggers = includeTriggers;
  cb.out = &out;
  cb.probe = &probe;
  cb.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
  cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
  m.world.contactTest(&probe, cb);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                   bool includeTriggers) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, layerMask, includeTriggers, out);
  return out;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit* out, bool includeTriggers) {
  Impl& m = *m_Impl;
  m.Sync();
  Vector3 dir = direction.Normalized();
  if (dir.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
  float reach = std::min(maxDistance, 1e6f);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    Impl* impl = nullptr;
    uint32_t mask = 0;
    bool triggers = false;
    ColliderState* hit = nullptr;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      const btCollisionObject* o = r.m_collisionObject;
      bool compound = o->getUserIndex() == kBodyObject && static_cast<const BodyState*>(o->getUserPointer())->compound;
      ColliderState* c = impl->Resolve(o, compound ? child : -1);
      if (!Accept(c, mask, triggers)) return m_closestHitFraction;
      hit = c;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
  } cb(from, to);
  cb.impl = &m;
  cb.mask = layerMask;
  cb.triggers = includeTriggers;
  m.world.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.hit) return false;
  if (out) {
    out->point = FromBt(cb.m_hitPointWorld);
    out->normal = FromBt(cb.m_hitNormalWorld).Normalized();
    out->distance = cb.m_closestHitFraction * reach;
    out->collider = cb.hit->owner;
  }
  return true;
}

}  // namespace engine
