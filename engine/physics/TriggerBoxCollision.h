#pragma once
// Box against box when either one is a trigger: every character carries five sensor boxes
// (the ground and the four sides), and on the arenas every tile is one, so these pairs
// outnumber all others. A trigger only asks whether the two boxes overlap; Bullet's box
// pair clips faces into up to four contact points with their depths each step. Here the
// separating-axis test of the two boxes answers it directly, and an overlap adds one point
// along the axis of least overlap.
//
// The pair keeps Bullet's persistent manifold: a point stays while the boxes stay within
// Bullet's breaking distance of it, as before, so a sensor sliding off a box lets go at
// the same moment as with the clipped points. Solid box pairs keep Bullet's algorithm.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <btBulletCollisionCommon.h>

namespace engine::physics {

/// Separating-axis test of two boxes given by their half extents and world poses. Returns
/// false when an axis separates them; otherwise `normal` is the unit axis of least overlap,
/// pointing from box b toward box a, and `depth` that overlap (zero or more).
bool OverlapBoxes(const btVector3& halfA, const btTransform& a, const btVector3& halfB, const btTransform& b,
                  btVector3& normal, btScalar& depth);

class TriggerBoxAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  TriggerBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1);
  ~TriggerBoxAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& out) override {
    if (m_Manifold && m_OwnManifold) out.push_back(m_Manifold);
  }

  /// Registered for (box, box): trigger pairs get this algorithm, the others Bullet's.
  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btBoxBoxCollisionAlgorithm::CreateFunc solid;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

 private:
  btPersistentManifold* m_Manifold;
  bool m_OwnManifold = false;
};

}  // namespace engine::physics
