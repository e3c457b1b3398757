#pragma once
// A compound body against a trigger box or capsule: a turning bar's arms against a
// character's sensors, or against a trigger zone. Bullet's compound pair works out, for
// every pair and every step, each child's world pose and bounds again (once to find the
// children to run and once more to find the ones to let go), and gathers and refreshes
// the children's manifolds, of which overlap-only children have none. Here the children's
// world poses and bounds are worked out once a step for all of the body's pairs, and a
// child runs when Bullet's pair would run it: its bounds in the world overlap the other
// shape's, and so do its bounds in the compound's frame (the compound's tree of children)
// the other shape's bounds seen from there. Each child has its own overlap-only pair
// (TriggerOverlap.h), made by the dispatcher with the child's index, as before.
//
// Only for pairs whose every child pair reports overlap only (boxes against a box or a
// capsule, capsules against a box) and a compound with a tree of children; the others keep
// Bullet's compound pair.
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/TriggerOverlap.h"

namespace engine::physics {

/// A compound body's children where it stands in this step: kept by the body, shared by
/// its pairs.
struct CompoundPlaces {
  struct Child {
    btTransform world;
    btVector3 min, max;  // the child shape's bounds there
  };
  uint64_t step = 0;
  int revision = -1;  // the object's update revision they were worked out for
  const btCollisionObject* of = nullptr;
  btTransform inverse;  // of the compound's world pose: the world seen from its frame
  std::vector<Child> children;

  /// Brings them up to date for `compound` standing at `world` in step `now`.
  const std::vector<Child>& For(const btCollisionObject& object, const btCompoundShape& compound,
                                const btTransform& world, uint64_t now);
};

class TriggerCompoundAlgorithm final : public btCollisionAlgorithm {
 public:
  TriggerCompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCompoundShape& compound,
                           TriggerPairs& pairs, CompoundPlaces* places);
  ~TriggerCompoundAlgorithm() override;
  TriggerCompoundAlgorithm(const TriggerCompoundAlgorithm&) = delete;
  TriggerCompoundAlgorithm& operator=(const TriggerCompoundAlgorithm&) = delete;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray&) override {}  // its children keep none

  /// Whether a pair of these two may take this algorithm (see the top of the file).
  static bool Handles(const btCollisionObjectWrapper* compound, const btCollisionObjectWrapper* other);

  /// Registered for a compound against a box or a capsule, in both orders: trigger pairs
  /// it handles get this algorithm, the others Bullet's compound pair.
  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCompoundCollisionAlgorithm::CreateFunc compoundFirst;
    btCompoundCollisionAlgorithm::SwappedCreateFunc compoundSecond;
    TriggerPairs* pairs = nullptr;  // the world's
    /// Where a compound object's kept places are (null: the pair keeps its own).
    CompoundPlaces* (*placesOf)(const btCollisionObject&) = nullptr;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

 private:
  void Release();

  TriggerPairs* m_Pairs;
  CompoundPlaces* m_Places;  // the body's, or m_OwnPlaces
  std::unique_ptr<CompoundPlaces> m_OwnPlaces;
  int m_Revision;  // the compound's update revision its children were made for
  std::vector<btCollisionAlgorithm*> m_Children;
};

}  // namespace engine::physics
