#pragma once
// NavAgent: walks its object along navmesh paths. Every frame (Update) it steers toward
// the next corner of its path at `speed` (reached through `acceleration`), slides along
// the surface so it never leaves the mesh, and turns its object toward the way it goes.
//
// The transform stays the truth: a move made by someone else since the last frame is
// followed along the surface (a physics knock-back with a dynamic Rigidbody on the same
// object adds to the walk until code zeroes the body's velocity); a jump of more than a
// metre is a teleport, re-placed on the mesh when there is mesh close by. Pushed past an
// edge or dropped away from the surface, the agent is off the mesh: it stops driving the
// object (so physics takes over) until it comes back within reach or is warped.
// Registered as "NavAgent" and, for scene files, "NavMeshAgent".
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class NavMesh;

class NavAgent final : public Component {
 public:
  /// Moves along a path to the point of the navmesh nearest `target` (world space).
  /// False when the agent is disabled or off the mesh, or no path reaches near it.
  bool SetDestination(const Vector3& target);
  /// The path's end point, world space.
  const Vector3& Destination() const { return m_Destination; }
  /// Metres left along the path (the stretch to the next corner measured across the ground);
  /// 0 without a path and once the path's end is reached.
  float RemainingDistance() const;
  bool HasPath() const { return m_HasPath; }
  /// Stops walking (the path is kept) while true.
  bool IsStopped() const { return m_IsStopped; }
  void SetIsStopped(bool stopped);
  /// False while disabled and while off the mesh.
  bool IsOnNavMesh();
  /// Moves the agent (and its object) to the mesh point nearest `position`; clears the path.
  bool Warp(const Vector3& position);
  /// The agent's own walking velocity, world space, m/s.
  const Vector3& Velocity() const { return m_Velocity; }
  void ResetPath();

  /// m/s
  float Speed() const { return m_Speed; }
  void SetSpeed(float s) { m_Speed = s < 0 ? 0 : s; }
  /// m/s^2
  float Acceleration() const { return m_Acceleration; }
  void SetAcceleration(float a) { m_Acceleration = a < 0 ? 0 : a; }
  /// degrees per second
  float AngularSpeed() const { return m_AngularSpeed; }
  void SetAngularSpeed(float a) { m_AngularSpeed = a; }
  /// metres short of the end at which the agent counts as arrived
  float StoppingDistance() const { return m_StoppingDistance; }
  void SetStoppingDistance(float d) { m_StoppingDistance = d < 0 ? 0 : d; }
  float Radius() const { return m_Radius; }
  void SetRadius(float r) { m_Radius = r; }
  /// Height of the object's origin above the surface it walks on (a capsule centred on its origin: half its height).
  float BaseOffset() const { return m_BaseOffset; }
  void SetBaseOffset(float o) { m_BaseOffset = o; }
  /// Areas the agent may walk (bit 0 = the walkable area; NavMesh::AllAreas = -1).
  int AreaMask() const { return m_AreaMask; }
  void SetAreaMask(int m) { m_AreaMask = m; }

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  NavMesh* Mesh() const;
  bool EnsurePlaced();
  bool Place(const Vector3& basePosition);
  bool Replan();
  void Steer(float dt);
  void WriteTransform();
  Vector3 BasePosition() const;

  float m_Speed = 3.5f;
  float m_Acceleration = 8.0f;
  float m_AngularSpeed = 120.0f;
  float m_StoppingDistance = 0.0f;
  float m_Radius = 0.5f;
  float m_BaseOffset = 0.0f;
  int m_AreaMask = -1;
  bool m_IsStopped = false;
  bool m_UpdateRotation = true;

  bool m_OnMesh = false;
  bool m_NeedPlace = true;
  bool m_HasPath = false;
  bool m_NeedReplan = false;
  uint64_t m_Ref = 0;
  uint64_t m_Generation = 0;
  Vector3 m_Pos;  // on the surface, world space
  bool m_PosOnSurface = false;  // m_Pos is the mesh's surface point at its x and z (see NavMesh::MoveAlongSurface)
  Vector3 m_Destination;
  Vector3 m_Velocity;
  float m_CurrentSpeed = 0.0f;
  std::vector<Vector3> m_Corners;
  size_t m_Corner = 0;
};

}  // namespace engine
