#pragma once
// Agent moves shared by every course bot family.
#include "engine/math/Vector3.h"

namespace engine {
class NavAgent;
class Transform;
}  // namespace engine

namespace Quillmarch::AI::BotNavigation {

/// Agent present and enabled.
bool Enabled(const engine::NavAgent* nav);
/// Enabled and placed on the walkable surface.
bool OnNavMesh(engine::NavAgent* nav);
/// The nearest walkable point (area mask 1, within 10 units) to `from` plus a random
/// offset in a ball of `range`, set as the destination. Nothing walkable near: the path stays.
void PickRandomDestination(engine::NavAgent* nav, const engine::Vector3& from, float range);
/// Enables the agent and makes sure it stands on the surface, warping it there from
/// within 1 unit when needed. False, with the agent disabled again, when there is no surface near.
bool TryRecover(engine::NavAgent* nav);

}  // namespace Quillmarch::AI::BotNavigation
