#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

// The scene files' name first, so that the type reports itself as "NavAgent".
static const bool qm_registered_NavMeshAgent = ComponentRegistry::Register<NavAgent>("NavMeshAgent");
QM_REGISTER_COMPONENT(NavAgent);

namespace {
constexpr float kTeleportDistance = 1.0f;  // a jump longer than this is a teleport, not a push
constexpr float kOffMeshGap = 0.5f;        // pushed this far past the surface's edge: off the mesh
constexpr float kOffMeshDrop = 1.0f;       // this far above or below the surface: off the mesh
constexpr float kReplanAfter = 0.1f;       // metres of outside push before the path is planned again

float DistXZ(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

NavMesh* NavAgent::Mesh() const { return Engine::HasCurrent() ? &Engine::Current().GetModule<NavMesh>() : nullptr; }

Vector3 NavAgent::BasePosition() const { return GetTransform().Position() - Vector3::Up() * m_BaseOffset; }

void NavAgent::Reflect(FieldVisitor& v) {
  v("speed", m_Speed);
  v("acceleration", m_Acceleration);
  v("angularSpeed", m_AngularSpeed);
  v("stoppingDistance", m_StoppingDistance);
  v("radius", m_Radius);
  v("baseOffset", m_BaseOffset);
  v("areaMask", m_AreaMask);
  v("isStopped", m_IsStopped);
  v("updateRotation", m_UpdateRotation);
}

void NavAgent::OnEnable() {
  // Placed lazily: while a scene is being built its mesh is not baked yet. Asking for the
  // module now makes sure it exists to bake the scene when the load completes.
  Mesh();
  m_NeedPlace = true;
  m_OnMesh = false;
}

void NavAgent::OnDisable() {
  // A disabled agent forgets its path: re-enabled, it reports no distance left until
  // it is given a new destination.
  m_OnMesh = false;
  ResetPath();
}

bool NavAgent::Place(const Vector3& base) {
  NavMesh* nav = Mesh();
  m_NeedPlace = false;
  m_OnMesh = false;
  if (!nav) return false;
  m_Generation = nav->Generation();
  Vector3 nearest;
  uint64_t ref = 0;
  if (!nav->FindNearest(base, {kTeleportDistance, kOffMeshDrop + 0.5f, kTeleportDistance}, m_AreaMask, nearest, ref))
    return false;
  if (DistXZ(nearest, base) > kOffMeshGap + m_Radius || std::fabs(nearest.y - base.y) > kOffMeshDrop) return false;
  m_Ref = ref;
  m_Pos = nearest;
  m_PosOnSurface = false;
  m_OnMesh = true;
  return true;
}

bool NavAgent::EnsurePlaced() {
  if (!Enabled() || !GetGameObject().ActiveInHierarchy()) return false;
  NavMesh* nav = Mesh();
  if (nav && (m_NeedPlace || m_Generation != nav->Generation())) {
    bool hadPath = m_HasPath;
    Place(BasePosition());
    if (hadPath && m_OnMesh) Replan();
  }
  return m_OnMesh;
}

bool NavAgent::IsOnNavMesh() { return EnsurePlaced(); }

bool NavAgent::SetDestination(const Vector3& target) {
  if (!EnsurePlaced()) return false;
  m_Destination = target;
  if (!Replan()) {
    m_HasPath = false;
    return false;
  }
  return true;
}

bool NavAgent::Replan() {
  m_NeedReplan = false;
  NavMesh* nav = Mesh();
  if (!nav || !nav->FindPath(m_Pos, m_Destination, m_AreaMask, m_Corners)) {
    m_Corners.clear();
    return false;
  }
  m_Destination = m_Corners.back();
  m_Corner = m_Corners.size() > 1 ? 1 : 0;  // the first corner is where the agent stands
  m_HasPath = true;
  return true;
}

void NavAgent::ResetPath() {
  m_HasPath = false;
  m_Corners.clear();
  m_Corner = 0;
  m_Velocity = Vector3{};
  m_CurrentSpeed = 0.0f;
}

void NavAgent::SetIsStopped(bool stopped) {
  m_IsStopped = stopped;
  if (stopped) {
    m_Velocity = Vector3{};
    m_CurrentSpeed = 0.0f;
  }
}

float NavAgent::RemainingDistance() const {
  if (!m_HasPath || m_Corners.empty() || m_Corner >= m_Corners.size()) return 0.0f;
  // Horizontally to the next corner: the surface height under the agent (detail mesh)
  // and the corners' (polygon mesh) differ by a few centimetres.
  float d = DistXZ(m_Pos, m_Corners[m_Corner]);
  for (size_t i = m_Corner; i + 1 < m_Corners.size(); ++i) d += Vector3::Distance(m_Corners[i], m_Corners[i + 1]);
  return d < 1e-4f ? 0.0f : d;
}

bool NavAgent::Warp(const Vector3& position) {
  NavMesh* nav = Mesh();
  if (!nav || !Enabled() || !GetGameObject().ActiveInHierarchy()) return false;
  Vector3 nearest;
  uint64_t ref = 0;
  if (!nav->FindNearest(position, {kTeleportDistance, kOffMeshDrop + 1.0f, kTeleportDistance}, m_AreaMask, nearest,
                        ref))
    return false;
  m_Generation = nav->Generation();
  m_NeedPlace = false;
  m_Ref = ref;
  m_Pos = nearest;
  m_PosOnSurface = false;
  m_OnMesh = true;
  ResetPath();
  WriteTransform();
  return true;
}

void NavAgent::WriteTransform() {
  Transform& t = GetTransform();
  Vector3 want = m_Pos + Vector3::Up() * m_BaseOffset;
  if (!(t.Position() == want)) t.SetPosition(want);
}

void NavAgent::Update() {
  NavMesh* nav = Mesh();
  if (!nav) return;
  Vector3 base = BasePosition();
  if (m_NeedPlace || m_Generation != nav->Generation() || !m_OnMesh) {
    bool hadPath = m_HasPath;
    if (!Place(base)) return;  // off the mesh: physics (or code) moves the object
    if (hadPath) Replan();
  } else if (!(base == m_Pos)) {
    if ((base - m_Pos).Magnitude() > kTeleportDistance) {
      if (!Place(base)) return;
      if (m_HasPath) Replan();
    } else {
      // Someone pushed the object: follow along the surface, or let go past an edge. Moved
      // only up or down (physics settling a body on the ground), the slide would end where
      // it starts, so it is skipped.
      Vector3 slid = m_Pos;
      Vector3 start = m_Pos;
      const bool vertical = m_PosOnSurface && base.x == m_Pos.x && base.z == m_Pos.z && nav->IsValid(m_Ref);
      if ((!vertical && !nav->MoveAlongSurface(m_Ref, m_Pos, base, m_AreaMask, slid, &m_PosOnSurface)) ||
          DistXZ(slid, base) > kOffMeshGap || std::fabs(slid.y - base.y) > kOffMeshDrop) {
        m_OnMesh = false;
        m_Velocity = Vector3{};
        return;
      }
      m_Pos = slid;
      if (m_HasPath && DistXZ(start, slid) > kReplanAfter) m_NeedReplan = true;
    }
  }
  if (m_NeedReplan && m_HasPath) Replan();
  float dt = Engine::Current().GetClock().DeltaTime();
  if (m_HasPath && !m_IsStopped && dt > 0.0f) Steer(dt);
  WriteTransform();
}

void NavAgent::Steer(float dt) {
  NavMesh* nav = Mesh();
  float remaining = RemainingDistance();
  float toStop = remaining - m_StoppingDistance;
  if (toStop <= 1e-4f) {
    m_Velocity = Vector3{};
    m_CurrentSpeed = 0.0f;
    return;
  }
  // Brake so as to stop at the stopping distance: v^2 = 2 a s.
  float target = m_Speed;
  if (m_Acceleration > 0.0f) target = std::min(target, std::sqrt(2.0f * m_Acceleration * toStop));
  if (m_CurrentSpeed < target)
    m_CurrentSpeed = std::min(target, m_CurrentSpeed + m_Acceleration * dt);
  else
    m_CurrentSpeed = target;
  float left = std::min(m_CurrentSpeed * dt, toStop);
  Vector3 pos = m_Pos;
  Vector3 dir;
  while (left > 0.0f && m_Corner < m_Corners.size()) {
    const Vector3 c{m_Corners[m_Corner].x, pos.y, m_Corners[m_Corner].z};
    float d = DistXZ(pos, c);
    if (d > 1e-6f) dir = (c - pos) / d;
    if (d <= left) {
      pos = c;
      left -= d;
      if (m_Corner + 1 < m_Corners.size())
        ++m_Corner;
      else
        break;
    } else {
      pos += dir * left;
      left = 0.0f;
    }
  }
  Vector3 moved;
  if (!nav->MoveAlongSurface(m_Ref, m_Pos, pos, m_AreaMask, moved, &m_PosOnSurface)) moved = pos;
  m_Velocity = (moved - m_Pos) / dt;
  m_Pos = moved;
  if (m_UpdateRotation) {
    Vector3 flat{dir.x, 0.0f, dir.z};
    if (flat.SqrMagnitude() > 1e-6f) {
      Transform& t = GetTransform();
      t.SetRotation(Quaternion::RotateTowards(t.Rotation(), Quaternion::LookRotation(flat.Normalized()),
                                              m_AngularSpeed * dt));
    }
  }
}

}  // namespace engine
