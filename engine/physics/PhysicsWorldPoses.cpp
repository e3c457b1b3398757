// Poses: transforms pushed into the world before the step and written back after it.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PoseWalk.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

void PhysicsWorld::Impl::PushPoses() {
  for (auto& bp : bodies) {
    BodyState& b = *bp;
    if (!b.body) continue;
    Rigidbody& rb = *b.owner;
    Transform& t = TransformOf(rb);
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
      p = WalkPosition(t);
      q = WalkRotation(t);
      moved = !SamePose(p, q, b.pos, b.rot);
      if (!(WalkScale(t) == b.scale)) {
        MarkSubtreeDirty(rb.GetGameObject());
        b.dirty = true;
        structureDirty = true;
      }
    }
    if (moved) {
      b.pos = p;
      b.rot = q;
      btTransform pose = BodyWorld(b, p, q);
      b.placedAt = pose.getOrigin();
      b.body->setWorldTransform(pose);
      if (!b.kinematic) {
        // Code set the transform: teleport (a kinematic body keeps its previous pose in
        // the interpolation transform, from which Bullet derives its push velocity).
        b.body->setInterpolationWorldTransform(pose);
        b.body->activate(true);
      }
      // Its bounds follow as the step begins: a body in the world is awake (a kinematic
      // one never sleeps, a moved one was just woken), and Bullet bounds every awake one.
    }
    if (b.offsetChildren) {
      // A solid's place in the body changes only with the transforms between them: a
      // turning rotator's arms keep theirs (re-deriving it from the two world poses would
      // drift by a rounding each step, and every change re-bounds the compound and
      // restarts its pair tests).
      for (ColliderState* c : b.solids) {
        Transform& ct = TransformOf(*c->owner);
        const uint64_t below = StampBelowBody(ct, t);
        if (below == c->belowBody) continue;
        c->belowBody = below;
        c->pos = WalkPosition(ct);
        c->rot = WalkRotation(ct);
        c->localToBody = Pose(b.pos, b.rot).inverse() * ColliderWorld(*c);
        if (b.compound) b.compound->updateChildTransform(c->childIndex, c->localToBody, true);
      }
    }
    // Triggers on a body follow their own transforms: a sensor under a model that turns
    // to face the way its character runs turns with it. Siblings (a character's sensors
    // share one parent) share their parent's walk: its stamp, its world pose and, for the
    // same local rotation, their world rotation and its matrix.
    const Transform* walkedParent = nullptr;
    uint64_t parentStamp = 0;
    bool parentWalked = false;
    Vector3 parentPos, parentX, parentY, parentZ;  // the parent's world origin and axes (scaled)
    Quaternion parentRot;
    const ColliderState* placed = nullptr;  // the last sibling placed under walkedParent
    for (ColliderState* c : b.triggers) {
      if (!c->object) continue;
      Transform& ct = TransformOf(*c->owner);
      const Transform* parent = ParentOf(ct);
      if (!parent) {
        const uint64_t cs = TransformStamp(ct);
        if (cs == c->stamp) continue;
        c->stamp = cs;
        c->pos = WalkPosition(ct);
        c->rot = ct.LocalRotation();
        c->object->setWorldTransform(ColliderWorld(*c));
        continue;
      }
      if (parent != walkedParent) {
        walkedParent = parent;
        parentStamp = TransformStamp(*parent);
        parentWalked = false;
        placed = nullptr;
      }
      const uint64_t cs = StampUnder(ct, parentStamp);
      if (cs == c->stamp) continue;
      c->stamp = cs;
      if (!parentWalked) {
        parentWalked = true;
        // The body keeps two walks, for its sensors' parents (a character's model and the
        // body itself); a third parent takes their places in turn.
        BodyState::ParentWalk& walk = b.parentWalks[0].parent == parent   ? b.parentWalks[0]
                          : b.parentWalks[1].parent == parent ? b.parentWalks[1]
                          : b.parentWalks[b.nextWalk ^= 1];
        walk.parent = parent;
        walk.chain.Update(*parent);
        parentPos = walk.chain.position;
        parentRot = walk.chain.rotation;
        parentX = walk.chain.axisX;
        parentY = walk.chain.axisY;
        parentZ = walk.chain.axisZ;
      }
      const Vector3 local = ct.LocalPosition();
      c->pos = parentPos + parentX * local.x + parentY * local.y + parentZ * local.z;
      const Quaternion& localRot = ct.LocalRotation();
      if (placed && SamePose(Vector3{}, localRot, Vector3{}, TransformOf(*placed->owner).LocalRotation())) {
        // The same world rotation as the sibling's, so the same matrix (ColliderWorld's, bit for bit).
        c->rot = placed->rot;
        const btTransform pose(placed->object->getWorldTransform().getBasis(), ToBt(c->pos));
        c->object->setWorldTransform(btTransform(pose.getBasis(), pose(c->centerOffset.getOrigin())));
      } else {
        c->rot = WalkRotationUnder(ct, parentRot);
        c->object->setWorldTransform(ColliderWorld(*c));  // never sleeps: bounded as the step begins
      }
      placed = c;
    }
  }
  for (ColliderState* cp : statics) {
    ColliderState& c = *cp;
    Transform& t = TransformOf(*c.owner);
    if (c.owner->GetGameObject().Layer() != c.layer) {
      c.dirty = true;
      structureDirty = true;
      continue;
    }
    uint64_t stamp = TransformStamp(t);
    if (stamp == c.stamp) continue;
    c.stamp = stamp;
    if (!(WalkScale(t) == c.scale)) {
      c.dirty = true;
      structureDirty = true;
      continue;
    }
    Vector3 p = WalkPosition(t);
    Quaternion q = WalkRotation(t);
    if (SamePose(p, q, c.pos, c.rot)) continue;
    c.pos = p;
    c.rot = q;
    c.object->setWorldTransform(ColliderWorld(c));
    world.updateSingleAabb(c.object.get());
    WakeTouching(c.object.get());
  }
  if (structureDirty) Sync();
  // Dynamic bodies' motion as the step begins, for the relative velocity of contacts. A
  // kinematic body's is the motion pushed above, which Bullet derives as the step starts
  // (WriteBack reads it).
  for (auto& bp : bodies)
    if (bp->body) {
      btRigidBody& body = *bp->body;
      if (!bp->kinematic) {
        bp->stepStartVelocity = FromBt(body.getLinearVelocity());
        bp->stepStartAngular = FromBt(body.getAngularVelocity());
      }
      bp->stepStartCenter = FromBt(body.getWorldTransform().getOrigin());
    }
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& bp : bodies) {
    BodyState& b = *bp;
    if (!b.body) continue;
    if (b.kinematic) {
      b.stepStartVelocity = FromBt(b.body->getLinearVelocity());
      b.stepStartAngular = FromBt(b.body->getAngularVelocity());
      continue;
    }
    if (!b.body->isActive()) continue;
    const btTransform& w = b.body->getWorldTransform();
    Vector3 p = FromBt(w.getOrigin());
    if (b.centred) {
      // Back from the solid's centre to the object's origin; a body that stayed keeps its
      // position exactly (the way there and back would round).
      p = w.getOrigin() == b.placedAt ? b.pos : FromBt(w.getOrigin() - w.getBasis() * b.centre);
      b.placedAt = w.getOrigin();
    }
    Quaternion q = FromBt(w.getRotation());
    Transform& t = TransformOf(*b.owner);
    if (!(p == b.pos)) t.SetPosition(p);
    if (!SamePose(Vector3{}, q, Vector3{}, b.rot)) t.SetRotation(q);
    // Remember what the transform now holds, so that only code's own changes read as moves.
    b.pos = WalkPosition(t);
    b.rot = WalkRotation(t);
    b.stamp = TransformStamp(t);
  }
}

}  // namespace engine
