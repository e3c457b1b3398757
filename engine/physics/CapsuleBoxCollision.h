#pragma once
// Capsule against box: the pair every character has with the floor, the walls, the crates
// and the bars of the course, every step. Bullet sends it through general GJK (support
// points of both shapes, a simplex, a dozen rounds); here it is solved directly.
//
// Bullet's shapes are a core with a margin around it: a capsule is its axis segment
// grown by its radius, a box is a smaller box grown by its collision margin (rounded
// edges). The contact Bullet's GJK reports is the closest pair of points between the two
// cores, moved out by the margins, and that is what this computes exactly, in the box's
// frame. Only when the cores themselves overlap (a capsule driven more than its radius
// into a box) does it hand the pair to GJK and its penetration solver, as before.
//
// Where the closest points are not unique (a standing capsule against a wall: the whole
// stretch of the axis beside the face is equally near) the middle of that stretch is
// reported, so a character leaning on a wall keeps one steady contact point.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/NarrowPhaseCollision/btConvexPenetrationDepthSolver.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/TriggerOverlap.h"

namespace engine::physics {

/// Closest points between the segment from `a` to `b` and the box |x_i| <= half_i (its
/// own frame). Returns the parameter along the segment (0 at `a`) and the squared distance;
/// `onBox` is the box's point nearest to a + t (b - a). Zero distance: they overlap.
btScalar ClosestSegmentBox(const btVector3& a, const btVector3& b, const btVector3& half, btVector3& onBox,
                           btScalar& distSq);

class CapsuleBoxAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  CapsuleBoxAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                      const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                      btConvexPenetrationDepthSolver* penetration);
  ~CapsuleBoxAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& out) override {
    if (m_Manifold && m_OwnManifold) out.push_back(m_Manifold);
  }

  /// Register for both orders (capsule, box) and (box, capsule). Pairs with a trigger get
  /// TriggerCapsuleBoxAlgorithm (when the world gave its list of trigger pairs).
  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btConvexPenetrationDepthSolver* penetration = nullptr;
    TriggerPairs* pairs = nullptr;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

 private:
  btPersistentManifold* m_Manifold;
  bool m_OwnManifold = false;
  btConvexPenetrationDepthSolver* m_Penetration;
};

/// Capsule against box when either is a trigger (a character's capsule in another's sensor,
/// a dune against a sensor): whether the capsule's axis comes within its radius and the
/// box's margin of the box's core, as the contact above would be at a separation of zero
/// or less. Reports overlap only (see TriggerOverlap.h).
class TriggerCapsuleBoxAlgorithm final : public TriggerPairAlgorithm {
 public:
  using TriggerPairAlgorithm::TriggerPairAlgorithm;
  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
};

}  // namespace engine::physics
