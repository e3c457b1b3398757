#pragma once
// What the physics world keeps per collider and per body, and the world's private state.
// Only the PhysicsWorld*.cpp files include this (it pulls in Bullet).
//
// The world is split by phase of the fixed step:
//   PhysicsWorld.cpp           the module: settings, the layer matrix, the step, joining and leaving;
//   PhysicsWorldShapes.cpp     Bullet shapes from the colliders' descriptions;
//   PhysicsWorldStructure.cpp  the broadphase filter, colliders and bodies entering the world;
//   PhysicsWorldPoses.cpp      transforms pushed in before the step and written back after it;
//   PhysicsWorldEvents.cpp     touching pairs, their enter / stay / exit, delivery to components;
//   PhysicsWorldBodies.cpp     the calls a Rigidbody or Collider makes on its own state;
//   PhysicsWorldQueries.cpp    sphere overlap and ray casts.
//
// Each body is one btRigidBody whose shape is its single solid collider (when that one
// sits at the body's origin) or a compound of all its solid colliders. Static colliders
// and every trigger get a collision object of their own; a trigger on a body follows its
// own transform. The triggers riding on one body share a single broadphase entry, the
// body's trigger group, bounded by all of them: a character's five sensors are one entry
// to re-bound and one pair to find per neighbour instead of five. A group's pair runs the
// pairs of its members (each trigger's own object against the other, with its own
// algorithm and manifold), as if each trigger had its own entry. Trigger pairs of boxes
// and capsules only ask whether the shapes overlap (TriggerOverlap.h): they keep no
// manifold. Touching pairs are read from those and from Bullet's contact manifolds after the step,
// resolved to engine colliders (compound children by the contact's child index), sorted
// by a pair key of collider ids, and merged with the previous step's sorted list: no hash
// maps and, once the vectors have grown, no allocation per step.
//
// Rejected: ghost objects with pair caches of their own for triggers (a second overlap
// bookkeeping next to the manifolds Bullet keeps anyway), and Bullet's contact-added and
// contact-destroyed callbacks for events (they fire inside the step, per point and not
// per pair, and cannot see a pair lost to a collider leaving the world).

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CapsuleBoxCollision.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PoseWalk.h"
#include "engine/physics/SolverRows.h"
#include "engine/physics/TriggerBoxCollision.h"
#include "engine/physics/TriggerCompound.h"
#include "engine/physics/TriggerOverlap.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

class GameObject;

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
  btScalar keepsPointsTo = BT_LARGE_FLOAT;     // its object's shape's contact breaking distance
  btTransform localToBody = btTransform::getIdentity();
  // A trigger on a body: the bounds of its object as of this step's bounds update, padded
  // as Bullet pads an entry's (its body's trigger group is bounded by these).
  btVector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
  btTransform centerOffset = btTransform::getIdentity();  // shape centre within the collider's transform (never turned)
  // The transform's world pose and scale when we last pushed it.
  Vector3 pos, scale{1, 1, 1};
  Quaternion rot;
  uint64_t stamp = 0;  // TransformStamp when pos/rot were taken
  uint64_t belowBody = 0;  // a solid's StampBelowBody when localToBody was taken
};

struct BodyState {
  Rigidbody* owner = nullptr;
  std::shared_ptr<LifeToken> life;
  bool removed = false;
  bool dirty = true;  // rebuild shape and re-add
  bool kinematic = false;
  bool offsetChildren = false;  // some solid collider sits on another object than the body's
  // The Bullet body stands at its single solid's centre instead of the object's origin
  // (a character's capsule above its feet): its shape is that solid's own, not a compound
  // of one. Only for a dynamic body that cannot turn, whose motion does not depend on
  // where its centre of mass is.
  bool centred = false;
  btVector3 centre{0, 0, 0};    // the solid's centre in the object's frame, when centred
  btVector3 placedAt{0, 0, 0};  // the Bullet body's origin as last placed or read back, when centred
  int layer = 0;
  std::unique_ptr<btRigidBody> body;
  btScalar keepsPointsTo = BT_LARGE_FLOAT;  // its shape's contact breaking distance
  // A turning kinematic body's own bounds as of this step's bounds update (padded as
  // Bullet pads an entry's): its broadphase entry is the box around its bounding sphere.
  bool turning = false;
  btVector3 turningMin{0, 0, 0}, turningMax{0, 0, 0};
  std::unique_ptr<btCompoundShape> compound;
  physics::CompoundPlaces childPlaces;  // its children where it stands, for its trigger pairs
  std::unique_ptr<btCollisionShape> empty;
  std::vector<ColliderState*> solids;
  std::vector<ColliderState*> triggers;
  // The broadphase entry of the triggers (in the world while the body is and has some).
  std::unique_ptr<btCollisionObject> triggerGroup;
  btScalar triggersKeep = 0;  // the farthest one of them keeps contact points to
  Vector3 pos, scale{1, 1, 1};
  Quaternion rot;
  uint64_t stamp = 0;  // TransformStamp when pos/rot were taken
  // As the step began, for the relative velocity of contacts.
  Vector3 stepStartVelocity, stepStartAngular, stepStartCenter;
  // The walks of its triggers' parents, kept from step to step (PoseWalk.h).
  struct ParentWalk {
    const Transform* parent = nullptr;
    ChainWalk chain;
  };
  ParentWalk parentWalks[2];
  int nextWalk = 0;
  bool inWorld = false;
};

}  // namespace detail

namespace detail {

enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2, kTriggerGroupObject = 3 };

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }
inline Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
inline bool SamePose(const Vector3& p, const Quaternion& q, const Vector3& p2, const Quaternion& q2) {
  return p.x == p2.x && p.y == p2.y && p.z == p2.z && q.x == q2.x && q.y == q2.y && q.z == q2.z && q.w == q2.w;
}

/// Where the Bullet body of `b` stands for the object's pose (p, q).
inline btTransform BodyWorld(const BodyState& b, const Vector3& p, const Quaternion& q) {
  btTransform pose = Pose(p, q);
  if (b.centred) pose.setOrigin(pose(b.centre));
  return pose;
}

// Bullet's damping coefficient d (it scales velocity by (1 - d)^dt each step) that matches
// our drag, which divides velocity by (1 + drag*dt) each fixed step.
inline float DampingFor(float drag, float dt) {
  if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
  float keepPerStep = 1.0f / (1.0f + drag * dt);
  float d = 1.0f - std::pow(keepPerStep, 1.0f / dt);
  return std::clamp(d, 0.0f, 1.0f);
}

// Changes whenever the world pose of `t` may have changed: any local value of it or of an
// ancestor was set, or the chain of parents is another. Lets the push skip the world-pose
// walk for the (many) shapes that never move.
// (Walked through the objects, whose links are inline: it runs for every collider every step.)
inline uint64_t TransformStamp(const Transform& t) {
  uint64_t s = 0;
  for (const GameObject* g = &t.GetGameObject(); g; g = g->Parent()) {
    const Transform& p = g->GetTransform();
    s = s * 1000003u + p.ChangeCount() + (reinterpret_cast<uintptr_t>(&p) >> 4);
  }
  return s;
}
/// Like TransformStamp, over the transforms from `t` up to, and not including, `body`'s
/// (an ancestor's or its own): changes whenever `t`'s pose relative to `body` may have.
inline uint64_t StampBelowBody(const Transform& t, const Transform& body) {
  uint64_t s = 0;
  for (const GameObject* g = &t.GetGameObject(); g && &g->GetTransform() != &body; g = g->Parent()) {
    const Transform& p = g->GetTransform();
    s = s * 1000003u + p.ChangeCount() + (reinterpret_cast<uintptr_t>(&p) >> 4);
  }
  return s;
}
/// A trigger's stamp (as TransformStamp), given its parent's TransformStamp: siblings share that walk.
inline uint64_t StampUnder(const Transform& t, uint64_t parentStamp) {
  return parentStamp * 1000003u + t.ChangeCount() + (reinterpret_cast<uintptr_t>(&t) >> 4);
}
inline uint64_t TriggerStamp(const Transform& t) {
  const GameObject* parent = t.GetGameObject().Parent();
  return parent ? StampUnder(t, TransformStamp(parent->GetTransform())) : TransformStamp(t);
}
/// A component's transform without the out-of-line call.
inline Transform& TransformOf(const Component& c) { return c.GetGameObject().GetTransform(); }

// Contacts at most this far apart count as touching (Bullet keeps points a little past contact).
constexpr float kTouchSlop = 0.01f;

/// Bullet's dynamics world, bounding turning kinematic bodies by a box that does not turn
/// with them: a spinning bar's own box changes every step, and each change is a broadphase
/// update and a search of both trees for new pairs; the box around its bounding sphere
/// stays put while it turns in place. (More pairs are only candidates: the narrowphase
/// finds the contacts, as before.)
///
/// Without the work it does every step for swept (continuous)
/// collision while no body asks for it: the predicted pose of every moving body, the bounds
/// swept from the pose to it, and the second integration that finds fast movers. With no
/// swept body these only widen the broadphase bounds by one step of motion; the contacts
/// come from the narrowphase, whose reach the bounds always include. Damping with a
/// coefficient of zero (a factor of exactly one) is skipped too.
///
/// Its bounds update walks the objects that can be awake, in the world's order: static
/// shapes sleep from the moment they join and nothing wakes them (Bullet activates them only
/// when forced, which the world never does), so Bullet's walk passes over each of them every
/// step for nothing (a level's tiles, walls and zones outnumber its bodies).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void addCollisionObject(btCollisionObject* o, int group, int mask) override {
    movableKnown = false;
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
  }
  void removeCollisionObject(btCollisionObject* o) override {
    movableKnown = false;
    btDiscreteDynamicsWorld::removeCollisionObject(o);
  }
  void addRigidBody(btRigidBody* b) override {
    movableKnown = false;
    btDiscreteDynamicsWorld::addRigidBody(b);
  }
  void addRigidBody(btRigidBody* b, int group, int mask) override {
    movableKnown = false;
    btDiscreteDynamicsWorld::addRigidBody(b, group, mask);
  }
  void removeRigidBody(btRigidBody* b) override {
    movableKnown = false;
    btDiscreteDynamicsWorld::removeRigidBody(b);
  }

 protected:
  void updateAabbs() override;
  void saveKinematicState(btScalar dt) override;
  void predictUnconstraintMotion(btScalar dt) override;
  void createPredictiveContacts(btScalar dt) override;

 private:
  // The objects the bounds update looks at: all but the sleeping static ones, in the
  // world's order (made again after any object joins or leaves).
  std::vector<btCollisionObject*> movable;
  bool movableKnown = false;
};

}  // namespace detail

using detail::BodyState;
using detail::ColliderState;
using namespace detail;

// ============================================================ Impl
struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  PhysicsWorld& self;
  // Dedicated pair algorithms; declared before the dispatcher, which holds them.
  physics::TriggerPairs triggerPairs;  // the live trigger pairs, which report overlap only
  btGjkEpaPenetrationDepthSolver penetration;
  physics::CapsuleBoxAlgorithm::CreateFunc capsuleBox;
  physics::TriggerBoxAlgorithm::CreateFunc triggerBox;
  physics::TriggerCompoundAlgorithm::CreateFunc triggerCompound;
  btDefaultCollisionConfiguration config;
  // The dispatcher's list of touching pairs has room for a busy level from the start.
  struct Dispatcher : btCollisionDispatcher {
    explicit Dispatcher(btCollisionConfiguration* c) : btCollisionDispatcher(c) { m_manifoldsPtr.reserve(1024); }
    Impl* impl = nullptr;  // for the pairs of trigger groups, which the near callback runs
  } dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSphereShape groupShape{0.01f};  // a trigger group's stand-in shape: it is bounded and tested by its members
  physics::ContactSolver solver;
  detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  /// Whether two collision objects (no trigger groups) may meet: what the broadphase filter
  /// asks of a pair, and a trigger group of each pair of its members.
  bool MayMeet(const btCollisionObject* o0, const btCollisionObject* o1) const;
  /// The dispatcher's near callback: trigger groups' pairs, and the bounds check before a pair's shape test.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

  struct Filter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  } filter;

  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<std::unique_ptr<ColliderState>> deadColliders;  // freed at the next step
  std::vector<std::unique_ptr<BodyState>> deadBodies;
  // The colliders with a collision object of their own and no body (static solids and
  // triggers), in the colliders' order: what the pose push checks for moves. Made again by
  // every sync, which every change to the colliders or bodies is followed by.
  std::vector<ColliderState*> statics;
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
  void Overlap(btCollisionObject& probe, uint32_t layerMask, bool includeTriggers, std::vector<Collider*>& out,
               bool movingBodiesOnly = false);
  void JoinCollider(ColliderState& c);
  void LeaveCollider(ColliderState& c);
  void RebuildBody(BodyState& b);
  void RemoveBodyFromWorld(BodyState& b);
  BodyState* FindBodyFor(const Collider& c) const;
  /// The Bullet body of `rb` once the structure is up to date (every body-facing call goes
  /// through here); null only while its component is disabled.
  btRigidBody* LiveBody(const Rigidbody& rb);
  void MarkSubtreeDirty(GameObject& go);
  void AddTriggerObject(ColliderState& c, const btTransform& pose, bool onBody);
  void AddTriggerGroup(BodyState& b);
  void RemoveTriggerGroup(BodyState& b);
  void WakeTouching(const btCollisionObject* obj);
  // 5. poses
  void PushPoses();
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

}  // namespace engine
