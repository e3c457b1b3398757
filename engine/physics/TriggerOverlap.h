#pragma once
// Trigger pairs that only ask whether the two shapes overlap. A trigger reports enter, stay
// and exit and never pushes, so its pairs need no contact points: these pair algorithms
// keep no manifold (no points to add, match against the kept ones and refresh each step),
// only whether the shapes overlapped when the pair last ran. The world reads that from
// the list of live ones after the step.
//
// A pair the world did not run in a step (its bounds apart, or left out by the layer
// matrix) does not touch in it; only a pair whose two objects are both asleep keeps what
// it had, as Bullet skips such pairs while the bodies rest.
#include <cstdint>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <btBulletCollisionCommon.h>

namespace engine::physics {

class TriggerPairAlgorithm;

/// The live trigger pairs of one world, and the count of its steps (a pair knows the
/// step it last ran in).
struct TriggerPairs {
  std::vector<TriggerPairAlgorithm*> live;
  uint64_t step = 0;
};

class TriggerPairAlgorithm : public btCollisionAlgorithm {
 public:
  TriggerPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                       const btCollisionObjectWrapper* body1, TriggerPairs& pairs);
  ~TriggerPairAlgorithm() override;
  TriggerPairAlgorithm(const TriggerPairAlgorithm&) = delete;
  TriggerPairAlgorithm& operator=(const TriggerPairAlgorithm&) = delete;

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray&) override {}

  /// Whether the pair touches after this step (see the top of the file); a pair that did
  /// not run forgets an overlap it no longer keeps.
  bool TouchesAfterStep() {
    if (m_Step != m_Pairs->step) m_Touching = m_Touching && !m_Object0->isActive() && !m_Object1->isActive();
    return m_Touching;
  }
  bool Touching() const { return m_Touching; }
  const btCollisionObject* Object0() const { return m_Object0; }
  const btCollisionObject* Object1() const { return m_Object1; }
  /// The shape's index within a compound (its child), or -1.
  int Index0() const { return m_Index0; }
  int Index1() const { return m_Index1; }

 protected:
  void Report(bool overlapping) {
    m_Touching = overlapping;
    m_Step = m_Pairs->step;
  }

 private:
  TriggerPairs* m_Pairs;
  size_t m_Slot;  // its place in m_Pairs->live
  const btCollisionObject* m_Object0;
  const btCollisionObject* m_Object1;
  int m_Index0, m_Index1;
  bool m_Touching = false;
  uint64_t m_Step = 0;
};

}  // namespace engine::physics
