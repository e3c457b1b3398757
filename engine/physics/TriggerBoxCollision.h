#pragma once
// Box against box when either one is a trigger: every character carries five sensor boxes
// (the ground and the four sides), and on the arenas every tile is one, so these pairs
// outnumber all others. A trigger only asks whether the two boxes overlap; Bullet's box
// pair clips faces into up to four contact points with their depths each step. Here the
// separating-axis test of the two boxes answers it directly.
//
// The pair reports overlap only (see TriggerOverlap.h): it touches in the steps the boxes
// overlap, and a sensor sliding off a box lets go in the first step they are apart. Solid
// box pairs keep Bullet's algorithm.
#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/TriggerOverlap.h"

namespace engine::physics {

/// Separating-axis test of two boxes given by their half extents and world poses. Returns
/// false when an axis separates them; otherwise `normal` is the unit axis of least overlap,
/// pointing from box b toward box a, and `depth` that overlap (zero or more).
bool OverlapBoxes(const btVector3& halfA, const btTransform& a, const btVector3& halfB, const btTransform& b,
                  btVector3& normal, btScalar& depth);
/// OverlapBoxes' answer alone (the same tests on the same values), without the axis of
/// least overlap: what a trigger pair asks.
bool BoxesOverlap(const btVector3& halfA, const btTransform& a, const btVector3& halfB, const btTransform& b);

class TriggerBoxAlgorithm final : public TriggerPairAlgorithm {
 public:
  using TriggerPairAlgorithm::TriggerPairAlgorithm;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;

  /// Registered for (box, box): trigger pairs get this algorithm, the others Bullet's.
  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btBoxBoxCollisionAlgorithm::CreateFunc solid;
    TriggerPairs* pairs = nullptr;  // the world's
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };
};

}  // namespace engine::physics
