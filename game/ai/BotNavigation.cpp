/*
 * Navigation steps written as free functions, so bot families without a common base can share
 * them. A null agent is accepted throughout: queries answer false and moves do nothing.
 */
#include "game/ai/BotNavigation.h"

#include "engine/io/Random.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Transform.h"

namespace Quillmarch::AI::BotNavigation {

bool Enabled(const engine::NavAgent* nav) { return nav && nav->Enabled(); }

bool OnNavMesh(engine::NavAgent* nav) { return Enabled(nav) && nav->IsOnNavMesh(); }

void PickRandomDestination(engine::NavAgent* nav, const engine::Vector3& from, float range) {
  if (!nav) return;
  engine::Vector3 p = from + engine::Random::Global().InsideUnitSphere() * range;
  engine::NavMeshHit hit;
  if (engine::NavMesh::SamplePosition(p, 10.0f, 1, &hit)) nav->SetDestination(hit.position);
}

bool TryRecover(engine::NavAgent* nav) {
  if (!nav) return false;
  nav->SetEnabled(true);
  if (nav->IsOnNavMesh()) return true;
  engine::NavMeshHit hit;
  // Searches from the agent's foot: at height 1.2 with a base offset of 1.0 it samples around 0.2,
  // keeping the ground within the 1 unit radius.
  const engine::Vector3 base = nav->GetTransform().Position() - engine::Vector3::Up() * nav->BaseOffset();
  if (engine::NavMesh::SamplePosition(base, 1.0f, engine::NavMesh::AllAreas, &hit) && nav->Warp(hit.position))
    return true;
  nav->SetEnabled(false);
  return false;
}

}  // namespace Quillmarch::AI::BotNavigation
