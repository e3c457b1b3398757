/*
 * Turns the bar through the scene's dispatcher and knocks back characters that collide with it.
 * Start registers with the dispatcher, which then drives OnUpdate; collisions arrive separately
 * and hand a stun time and an impulse to HazardContact.
 */
#include "game/environment/race/RotatingStick.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Log.h"
#include "engine/physics/Collision.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/HazardContact.h"

namespace Quillmarch::Environment {

QM_REGISTER_COMPONENT(RotatingStick);

void RotatingStick::Reflect(engine::FieldVisitor& v) {
  v("bounceForce", bounceForce);
  v("stunTime", stunTime);
  v("rotationSpeed", rotationSpeed);
  v("commonUpdate", commonUpdate);
  v("speedUpPerSecond", speedUpPerSecond);
  v("maxRotationSpeed", maxRotationSpeed);
}

void RotatingStick::Start() {
  // A scene that forgot the reference still has its one dispatcher; use it rather than freeze the bar.
  if (!commonUpdate) commonUpdate = engine::FindObjectOfType<CommonUpdate>();
  if (!commonUpdate) {
    engine::Log::Warning("RotatingStick on '{}': no CommonUpdate in the scene; the bar does not turn", Name());
    return;
  }
  commonUpdate->Register(this);
}

void RotatingStick::OnUpdate(float dt) {
  // The dispatcher calls through IUpdateable, so this check is what holds a disabled bar still.
  if (!IsActiveAndEnabled()) return;
  if (speedUpPerSecond != 0.0f) {
    // The speed-up works on the magnitude and the sign is put back afterwards, so a reversed bar
    // also gets faster: -200 with 10 per second over 0.1 s becomes -201.
    float speed = std::abs(rotationSpeed) + speedUpPerSecond * dt;
    if (maxRotationSpeed > 0.0f) speed = std::min(speed, maxRotationSpeed);
    rotationSpeed = rotationSpeed < 0.0f ? -speed : speed;
  }
  GetTransform().Rotate(engine::Vector3::Up(), rotationSpeed * dt, engine::Space::Self);
}

engine::Vector3 RotatingStick::PushDirection(const engine::Vector3& contactPoint) const {
  // Height is kept, so a contact above the pivot also throws the character upward.
  return (contactPoint - GetTransform().Position()).Normalized();
}

void RotatingStick::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject || !Character::HazardContact::IsCharacterTag(collision.gameObject->Tag())) return;
  engine::Vector3 impulse;
  // Only the first contact point sets the direction. Without one the impulse keeps its default,
  // and the stun is still passed on.
  if (collision.ContactCount() > 0) impulse = PushDirection(collision.GetContact(0).point) * bounceForce;
  Character::HazardContact::Apply(collision, stunTime, impulse);
}

}  // namespace Quillmarch::Environment
