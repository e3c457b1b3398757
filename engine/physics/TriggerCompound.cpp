/*
 * Runs a compound's children against one other shape as separate child pairs when either object
 * has no contact response. CreateFunc asks Handles when a pair is made and hands the rest to
 * Bullet's compound algorithm. In a step, processCollision has For bring the child poses up to
 * date, filters the children by two bounds tests, and asks the dispatcher for a child's algorithm
 * when that child first passes both. Those algorithms stay in m_Children until the compound's
 * revision or child count changes, or the pair is destroyed.
 */
#include "engine/physics/TriggerCompound.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

namespace engine::physics {

const std::vector<CompoundPlaces::Child>& CompoundPlaces::For(const btCollisionObject& object,
                                                              const btCompoundShape& compound,
                                                              const btTransform& world, uint64_t now) {
  const int n = compound.getNumChildShapes();
  // The pose itself is not compared: a hit relies on the step or the object's update revision
  // having changed if the object moved. The size test catches a child added or removed under an
  // unchanged revision.
  if (step == now && of == &object && revision == object.getUpdateRevisionInternal() &&
      children.size() == static_cast<size_t>(n))
    return children;
  step = now;
  of = &object;
  revision = object.getUpdateRevisionInternal();
  // Refreshed together with the children, so a pair has to call For before it reads the inverse.
  inverse = world.inverse();
  children.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The pose and bounds Bullet's compound pair gives the child, by the same operations.
    Child& c = children[static_cast<size_t>(i)];
    c.world = world * compound.getChildTransform(i);
    compound.getChildShape(i)->getAabb(c.world, c.min, c.max);
  }
  return children;
}

namespace {
bool OverlapOnly(int child, int other) {
  // Capsule against capsule is not among these, so one capsule child is enough to send a
  // compound's pair with a capsule to Bullet.
  return (child == BOX_SHAPE_PROXYTYPE && (other == BOX_SHAPE_PROXYTYPE || other == CAPSULE_SHAPE_PROXYTYPE)) ||
         (child == CAPSULE_SHAPE_PROXYTYPE && other == BOX_SHAPE_PROXYTYPE);
}
}  // namespace

bool TriggerCompoundAlgorithm::Handles(const btCollisionObjectWrapper* compound, const btCollisionObjectWrapper* other) {
  const int flags = compound->getCollisionObject()->getCollisionFlags() | other->getCollisionObject()->getCollisionFlags();
  // The flags are joined, so one trigger of the two is enough.
  if (!(flags & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
  const auto* shape = static_cast<const btCompoundShape*>(compound->getCollisionShape());
  // processCollision reads the children's tree leaves, which exist only with a tree.
  if (!shape->getDynamicAabbTree()) return false;
  const int otherType = other->getCollisionShape()->getShapeType();
  for (int i = 0; i < shape->getNumChildShapes(); ++i)
    if (!OverlapOnly(shape->getChildShape(i)->getShapeType(), otherType)) return false;
  return true;
}

TriggerCompoundAlgorithm::TriggerCompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCompoundShape& compound, TriggerPairs& pairs,
                                                   CompoundPlaces* places)
    : btCollisionAlgorithm(ci),
      m_Pairs(&pairs),
      m_Places(places),
      m_Revision(compound.getUpdateRevision()),
      m_Children(static_cast<size_t>(compound.getNumChildShapes()), nullptr) {
  // Places passed in are held by bare pointer and must outlive this pair.
  if (!m_Places) {
    m_OwnPlaces = std::make_unique<CompoundPlaces>();
    m_Places = m_OwnPlaces.get();
  }
}

TriggerCompoundAlgorithm::~TriggerCompoundAlgorithm() { Release(); }

void TriggerCompoundAlgorithm::Release() {
  for (btCollisionAlgorithm*& a : m_Children)
    if (a) {
      // The memory is the dispatcher's, so the destructor is called by hand before it goes back.
      // Nulling the entry lets Release run again without freeing twice.
      a->~btCollisionAlgorithm();
      m_dispatcher->freeCollisionAlgorithm(a);
      a = nullptr;
    }
}

void TriggerCompoundAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                                const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                                btManifoldResult* result) {
  const bool compoundFirst = body0->getCollisionShape()->isCompound();
  const btCollisionObjectWrapper* cw = compoundFirst ? body0 : body1;
  const btCollisionObjectWrapper* ow = compoundFirst ? body1 : body0;
  const auto& compound = *static_cast<const btCompoundShape*>(cw->getCollisionShape());
  if (compound.getUpdateRevision() != m_Revision || m_Children.size() != static_cast<size_t>(compound.getNumChildShapes())) {
    // Children came or went: their pairs start again, as Bullet's compound pair starts them.
    Release();
    // Release has to come first, since assign overwrites the pointers needed to free the old
    // algorithms.
    m_Children.assign(static_cast<size_t>(compound.getNumChildShapes()), nullptr);
    m_Revision = compound.getUpdateRevision();
  }
  const btDbvt* tree = compound.getDynamicAabbTree();
  if (m_Children.empty() || !tree) return;
  const auto& places = m_Places->For(*cw->getCollisionObject(), compound, cw->getWorldTransform(), m_Pairs->step);
  // Widens both bounds tests. With a reach of 0.1, a child ending at x = 1.0 still passes against
  // a shape starting at 1.05.
  const btScalar reach = result ? result->m_closestPointDistanceThreshold : btScalar(0);
  const btVector3 extend(reach, reach, reach);
  btVector3 otherMin, otherMax;
  ow->getCollisionShape()->getAabb(ow->getWorldTransform(), otherMin, otherMax);
  bool seen = false;  // the other's bounds in the compound's frame, worked out when first needed
  btDbvtVolume local;
  for (size_t i = 0; i < m_Children.size(); ++i) {
    const CompoundPlaces::Child& place = places[i];
    if (!TestAabbAgainstAabb2(place.min - extend, place.max + extend, otherMin, otherMax)) continue;
    if (!seen) {
      seen = true;
      const btTransform inCompound = m_Places->inverse * ow->getWorldTransform();
      btVector3 lo, hi;
      ow->getCollisionShape()->getAabb(inCompound, lo, hi);
      local = btDbvtVolume::FromMM(lo - extend, hi + extend);
    }
    // (Bullet offers the list of children, with their tree's leaves, only to a caller that may change it.)
    const btCompoundShapeChild& child = const_cast<btCompoundShape&>(compound).getChildList()[i];
    // A child skipped by either test keeps its algorithm, which is used again when its bounds next
    // meet the other shape's.
    if (!Intersect(child.m_node->volume, local)) continue;
    const int index = static_cast<int>(i);
    // The index tells apart children that share one collision object.
    btCollisionObjectWrapper childWrap(cw, child.m_childShape, cw->getCollisionObject(), place.world, -1, index);
    btCollisionAlgorithm*& algorithm = m_Children[i];
    // No manifold is passed, as overlap-only pairs add no contact points. If none is found the
    // entry stays null, and the dispatcher is asked again in the next step that gets here.
    if (!algorithm) algorithm = m_dispatcher->findAlgorithm(&childWrap, ow, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!algorithm) continue;
    if (compoundFirst)
      algorithm->processCollision(&childWrap, ow, info, result);
    else
      algorithm->processCollision(ow, &childWrap, info, result);
  }
}

btCollisionAlgorithm* TriggerCompoundAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  const bool first = body0->getCollisionShape()->isCompound();
  const btCollisionObjectWrapper* compound = first ? body0 : body1;
  if (!pairs || !Handles(compound, first ? body1 : body0))
    return first ? compoundFirst.CreateCollisionAlgorithm(ci, body0, body1)
                 : compoundSecond.CreateCollisionAlgorithm(ci, body0, body1);
  // Null here makes the constructor create places for this pair alone.
  CompoundPlaces* places = placesOf ? placesOf(*compound->getCollisionObject()) : nullptr;
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerCompoundAlgorithm));
  return new (mem) TriggerCompoundAlgorithm(
      ci, *static_cast<const btCompoundShape*>(compound->getCollisionShape()), *pairs, places);
}

}  // namespace engine::physics
