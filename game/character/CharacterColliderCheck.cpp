/*
 * Turns the contact events of five child sensors into flags that other code can poll. Awake finds
 * the sensors by child name and Start subscribes to them, so the flags change only from inside
 * those listeners. The listeners capture this component, which therefore has to live as long as
 * the sensors can raise events.
 */
#include "game/character/CharacterColliderCheck.h"

#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/NeoColliderCheck.h"

namespace Quillmarch::Character {

QM_REGISTER_COMPONENT(CharacterColliderCheck);

namespace {
// Null covers both a missing child and a child without the sensor component; the log line names
// the child in either case.
NeoColliderCheck* Sensor(engine::Transform& self, const char* name) {
  engine::Transform* t = self.Find(name);
  NeoColliderCheck* s = t ? t->GetGameObject().GetComponent<NeoColliderCheck>() : nullptr;
  if (!s) engine::Log::Error(fmt::format("object \"{}\" (CharacterColliderCheck): no NeoColliderCheck on child \"{}\"", self.GetGameObject().Name(), name));
  return s;
}
}  // namespace

void CharacterColliderCheck::Awake() {
  frontCheck = Sensor(GetTransform(), "FrontCheckBlock");
  backCheck = Sensor(GetTransform(), "BackCheckBlock");
  leftCheck = Sensor(GetTransform(), "LeftCheckBlock");
  rightCheck = Sensor(GetTransform(), "RightCheckBlock");
  groundCheck = Sensor(GetTransform(), "GroundCheckBlock");
}

void CharacterColliderCheck::Start() {
  // All or nothing: if one sensor is missing, no listener is added and the flags keep their
  // starting values.
  if (!frontCheck || !backCheck || !leftCheck || !rightCheck || !groundCheck) return;
  // The four direction flags mean "free", so a contact clears them and an exit sets them;
  // IsGrounded works the other way round.
  frontCheck->onTrigger.AddListener([this](engine::Collider&) { CanFrontCheck = false; });
  backCheck->onTrigger.AddListener([this](engine::Collider&) { CanBackCheck = false; });
  leftCheck->onTrigger.AddListener([this](engine::Collider&) { CanLeftCheck = false; });
  rightCheck->onTrigger.AddListener([this](engine::Collider&) { CanRightCheck = false; });
  groundCheck->onTrigger.AddListener([this](engine::Collider&) { IsGrounded = true; });
  frontCheck->onExit.AddListener([this](engine::Collider&) { CanFrontCheck = true; });
  backCheck->onExit.AddListener([this](engine::Collider&) { CanBackCheck = true; });
  leftCheck->onExit.AddListener([this](engine::Collider&) { CanLeftCheck = true; });
  rightCheck->onExit.AddListener([this](engine::Collider&) { CanRightCheck = true; });
  groundCheck->onExit.AddListener([this](engine::Collider&) { IsGrounded = false; });
  // A second listener on the same event: a front contact without the "Ground" tag blocks the way
  // but does not count as a wall.
  frontCheck->onTrigger.AddListener([this](engine::Collider& other) {
    if (other.GetGameObject().CompareTag("Ground")) IsWallDected = true;
  });
  frontCheck->onExit.AddListener([this](engine::Collider&) { IsWallDected = false; });
}

}  // namespace Quillmarch::Character
