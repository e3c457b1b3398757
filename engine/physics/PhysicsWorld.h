#pragma once
// PhysicsWorld: the engine module that simulates rigid bodies and colliders (Bullet
// inside) and reports contacts. Reach it through Engine::Current().GetModule<PhysicsWorld>()
// or the Physics facade.
//
// One fixed step (OnFixedStep, after the components' FixedUpdate):
//   1. structure: colliders and bodies enabled since the last step join the world;
//   2. push: static and kinematic shapes whose transform moved since we last pushed them
//      are moved (kinematic ones by velocity, so they push); a dynamic body whose
//      transform was set by code is teleported;
//   3. step the simulation;
//   4. write dynamic bodies' poses back to their transforms;
//   5. collect this step's touching pairs, compare with the previous step's, and only
//      then deliver enter / stay / exit (handlers may destroy or deactivate anything).
//
// A pair that stops touching for ANY reason gets its exit: moved apart, an object
// destroyed or deactivated, a collider disabled. This is deliberate, so that sensors
// built on enter/exit never keep a stale flag. Exits caused by a collider leaving the
// world are delivered at once (while the leaving collider is still alive), or queued
// behind the current event when it happens inside a physics callback; a pair whose
// enter was still queued then gets neither (an exit is never heard without its enter).
//
// Events go to the enabled components of the collider's object and, for a child
// collider of a body, also to those of the body's object. Collision events need a
// dynamic body on one side; trigger events need a body (dynamic or kinematic) on one
// side. The layer matrix is by the objects' layers; the colliders of one body collide
// by the body object's layer.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineModule {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  int Order() const override { return -100; }
  void OnFixedStep(float dt) override;

  Vector3 Gravity() const { return m_Gravity; }
  void SetGravity(const Vector3& g);
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  /// True when objects on layers a and b may touch.
  bool LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (m_LayerMasks[a] & (1u << b)) != 0;
  }

  std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, bool includeTriggers);
  /// Fills `out` (cleared first) instead of returning a new vector; no allocation once it has room.
  void OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, bool includeTriggers,
                     std::vector<Collider*>& out);
  /// Colliders overlapping the box (world centre, half sizes, rotation), into `out` (cleared
  /// first); with `movingBodiesOnly` only those of bodies that are not kinematic.
  void OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation, uint32_t layerMask,
                  bool includeTriggers, std::vector<Collider*>& out, bool movingBodiesOnly = false);
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask, RaycastHit* out,
               bool includeTriggers);

  /// Number of fixed steps simulated (tests, tools).
  uint64_t StepCount() const { return m_StepCount; }

  // ---- engine-internal: called by the components
  // Every call that reads or writes a collider or body first applies what changed since the
  // last step (components enabled or disabled, shapes, settings), so it works on the body
  // the next step will simulate: a read gives the state as of the last step or the last
  // write, and a write is seen by the next read and by the next step.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void AddBody(Rigidbody& rb);
  /// `dying`: called from the component's destructor; its object is not to be walked.
  void RemoveBody(Rigidbody& rb, bool dying = false);
  void BodyChanged(Rigidbody& rb);
  Rigidbody* AttachedBody(const Collider& c) const;
  bool ColliderBounds(const Collider& c, Vector3& min, Vector3& max);
  Vector3 BodyVelocity(const Rigidbody& rb) const;
  void SetBodyVelocity(Rigidbody& rb, const Vector3& v);
  Vector3 BodyAngularVelocity(const Rigidbody& rb) const;
  void SetBodyAngularVelocity(Rigidbody& rb, const Vector3& w);
  void AddBodyForce(Rigidbody& rb, const Vector3& force, ForceMode mode);
  void AddBodyTorque(Rigidbody& rb, const Vector3& torque, ForceMode mode);
  void SetBodySleeping(Rigidbody& rb, bool sleep);
  bool BodySleeping(const Rigidbody& rb) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_Impl;
  Vector3 m_Gravity{0.0f, -9.81f, 0.0f};
  uint32_t m_LayerMasks[32];
  uint64_t m_StepCount = 0;
};

}  // namespace engine
