/*
 * Turns the bar a little on each physics step and answers a collision with a stun and a push
 * worked out from the first contact.
 */
#include "game/character/PlaygroundBar.h"

#include "engine/core/Engine.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/HazardContact.h"

namespace Quillmarch::Character {

QM_REGISTER_COMPONENT(PlaygroundBar);

void PlaygroundBar::Reflect(engine::FieldVisitor& v) {
  v("speed", speed);
  v("stunTime", stunTime);
  v("force", force);
}

void PlaygroundBar::FixedUpdate() {
  auto* body = GetComponent<engine::Rigidbody>();
  if (!body) return;
  float step = speed * engine::Engine::Current().GetClock().FixedDeltaTime();
  // Multiplying on the left turns about the world's vertical even when the bar is tilted; 70
  // degrees/s at a 0.02 s step would be 1.4 degrees.
  body->MoveRotation(engine::Quaternion::Euler(0, step, 0) * GetTransform().Rotation());
}

void PlaygroundBar::OnCollisionEnter(const engine::Collision& collision) {
  engine::Vector3 away = collision.ContactCount() > 0 ? collision.GetContact(0).normal * -1.0f : engine::Vector3{};
  away.y = 0;
  away = away.Normalized();
  // Set after normalising, so the horizontal part keeps its full length: (1, 0.5, 0) times 4 gives
  // (4, 2, 0).
  away.y = 0.5f;
  HazardContact::Apply(collision, stunTime, away * force);
}

}  // namespace Quillmarch::Character
