/*
 * Drives a character body around a closed loop of way-points. Start drops empty references and
 * plans the first leg; PlanTo turns a way-point into a list of corners; FixedUpdate consumes the
 * corners and steers at the next one, planning the following leg when the list runs out.
 */
#include "game/environment/pacman/WaypointWalker.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/Character.h"

namespace Quillmarch::Environment::PacMan {

QM_REGISTER_COMPONENT(WaypointWalker);

void WaypointWalker::Reflect(engine::FieldVisitor& v) {
  v("waypoints", waypoints);
  v("speed", speed);
  v("reachDistance", reachDistance);
  v("startIndex", startIndex);
}

void WaypointWalker::Start() {
  m_Body = GetComponent<Character::Character>();
  if (!m_Body) engine::Log::Warning("WaypointWalker \"" + Name() + "\": no character body on its object; it stands still");
  // Must run before the modulo and PlanTo, which dereferences way-points unchecked. Indices
  // therefore count the surviving entries.
  std::erase_if(waypoints, [](const engine::Ref<engine::Transform>& t) { return !t; });
  if (waypoints.empty()) return;
  // A large start index wraps: 5 with three way-points starts at 2.
  PlanTo(startIndex % static_cast<int>(waypoints.size()));
}

void WaypointWalker::PlanTo(int index) {
  m_Index = index;
  m_Corners.clear();
  m_Corner = 0;
  const engine::Vector3 target = waypoints[static_cast<size_t>(index)]->Position();
  engine::NavMesh* mesh = engine::Engine::HasCurrent() ? &engine::Engine::Current().GetModule<engine::NavMesh>() : nullptr;
  // A failed search or an empty path gets the same fallback, so the corner list holds at least one
  // point after planning.
  if (!mesh || !mesh->FindPath(GetTransform().Position(), target, engine::NavMesh::AllAreas, m_Corners) || m_Corners.empty())
    m_Corners = {target};  // no navmesh: straight on
}

void WaypointWalker::FixedUpdate() {
  if (!m_Body || waypoints.empty()) return;
  const engine::Vector3 pos = GetTransform().Position();
  while (m_Corner < m_Corners.size()) {
    engine::Vector3 to = m_Corners[m_Corner] - pos;
    // Height is ignored, so a corner above or below the body's origin can still be reached.
    to.y = 0;
    if (to.SqrMagnitude() > reachDistance * reachDistance) break;
    ++m_Corner;
  }
  if (m_Corner >= m_Corners.size()) {
    // The modulo closes the loop: after index 2 of three comes 0. Steering toward the new leg
    // begins on the next physics step.
    PlanTo((m_Index + 1) % static_cast<int>(waypoints.size()));
    return;
  }
  engine::Vector3 to = m_Corners[m_Corner] - pos;
  to.y = 0;
  const engine::Vector3 v = to.Normalized() * speed;
  m_Body->SetMoveVelocity(v.x, v.z);
}

}  // namespace Quillmarch::Environment::PacMan
