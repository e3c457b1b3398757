/*
 * Keeps a pair in the world's live list from construction to destruction, with its slot remembered
 * so that removal needs no search.
 */
#include "engine/physics/TriggerOverlap.h"

namespace engine::physics {

TriggerPairAlgorithm::TriggerPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                           const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           TriggerPairs& pairs)
    : btCollisionAlgorithm(ci),
      m_Pairs(&pairs),
      m_Slot(pairs.live.size()),
      m_Object0(body0->getCollisionObject()),
      m_Object1(body1->getCollisionObject()),
      m_Index0(body0->m_index),
      m_Index1(body1->m_index) {
  pairs.live.push_back(this);
}

TriggerPairAlgorithm::~TriggerPairAlgorithm() {
  // The last one takes this one's place.
  std::vector<TriggerPairAlgorithm*>& live = m_Pairs->live;
  // With three live and slot 0 going, the pair from slot 2 moves to 0 and learns its new slot
  // before the pop.
  live[m_Slot] = live.back();
  live[m_Slot]->m_Slot = m_Slot;
  live.pop_back();
}

}  // namespace engine::physics
