/*
 * While `open` is set, each frame gathers the colliders around this object and slides those whose
 * object carries a Pea toward its position by at most one step. The step is speed times game time,
 * so the pull stops when the clock is paused.
 */
#include "game/environment/pacman/PeaAttractor.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/environment/pacman/Pea.h"

namespace Quillmarch::Environment::PacMan {

QM_REGISTER_COMPONENT(PeaAttractor);

void PeaAttractor::Reflect(engine::FieldVisitor& v) {
  v("attractionRadius", attractionRadius);
  v("attractionForce", attractionForce);
  v("open", open);
}

void PeaAttractor::Update() {
  if (open) Attract();
}

void PeaAttractor::Attract() {
  const engine::Vector3 target = GetTransform().Position();
  const float step = attractionForce * engine::Engine::Current().GetClock().DeltaTime();
  engine::Physics::OverlapSphereNonAlloc(target, attractionRadius, m_Hits, 0xffffffffu, true);
  for (engine::Collider* c : m_Hits) {
    engine::GameObject& go = c->GetGameObject();
    if (!go.GetComponent<Pea>()) continue;
    engine::Transform& t = go.GetTransform();
    const engine::Vector3 to = target - t.Position();
    const float dist = to.Magnitude();
    // Landing exactly on the target within one step prevents overshoot and keeps a zero distance
    // out of the division. With a step of 0.08, a pea 0.05 away lands, while one 2 away covers
    // 0.04 of its offset.
    t.SetPosition(dist <= step ? target : t.Position() + to * (step / dist));
  }
}

}  // namespace Quillmarch::Environment::PacMan
