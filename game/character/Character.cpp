/*
 * Moves a character by writing its rigidbody's velocity, points the model along the movement and
 * plays the hit feedback. Awake finds the body and the wall sensor that the velocity methods use;
 * without a body they do nothing, and without a sensor a jump is treated as one away from a wall.
 * Moving keeps the vertical speed and jumping keeps the horizontal one, so both can act in the
 * same frame.
 */
#include "game/character/Character.h"

#include "engine/core/Application.h"
#include "engine/io/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/character/CharacterColliderCheck.h"
#include "game/character/CharacterModelController.h"
#include "game/character/InputSystem.h"
#include "game/core/AudioType.h"
#include "game/core/GameProj.h"
#include "game/core/PlayAudioCommand.h"
#include "game/environment/ParticleSystemPool.h"
#include "game/ui/CueLine.h"

namespace Quillmarch::Character {

void Character::Reflect(engine::FieldVisitor& v) { v("damageParticleSys", damageParticleSys); }

void Character::Awake() {
  m_Rb = GetComponent<engine::Rigidbody>();
  engine::Transform* sensors = GetTransform().Find("CharacterModel/ColliderCheck");
  m_ColliderCheck = sensors ? sensors->GetGameObject().GetComponent<CharacterColliderCheck>() : nullptr;
  if (!m_ColliderCheck)
    engine::Log::Error(fmt::format("object \"{}\" ({}): no CharacterColliderCheck on \"CharacterModel/ColliderCheck\"", Name(), TypeName()));
}

engine::Vector3 Character::FaceDirection() const {
  auto* m = m_ModelCtrl.Get();
  return m ? m->GetTransform().Forward() : GetTransform().Forward();
}

void Character::SetMoveVelocity(float xVelocity, float zVelocity) {
  engine::Rigidbody* body = m_Rb.Get();
  if (!body) return;
  body->SetVelocity({xVelocity, body->Velocity().y, zVelocity});
  engine::Vector3 v = body->Velocity();
  // The vertical speed counts here too: below 0.1 in total, the model keeps its last facing.
  if (v.SqrMagnitude() < 0.01f) return;
  engine::Vector3 flat = engine::Vector3{v.x, 0, v.z}.Normalized();
  // Falling straight down, as with (0, -5, 0), passes the speed test above but leaves no
  // horizontal direction to look along.
  if (flat.SqrMagnitude() == 0.0f) return;
  if (auto* m = m_ModelCtrl.Get()) m->GetTransform().SetRotation(engine::Quaternion::LookRotation(flat, engine::Vector3::Up()));
}

void Character::SetJumpVelocity(float yVelocity) {
  engine::Rigidbody* body = m_Rb.Get();
  if (!body) return;
  engine::Vector3 v = body->Velocity();
  auto* sensors = m_ColliderCheck.Get();
  // The jump replaces the vertical speed instead of adding to it: with yVelocity 6, a character
  // falling at -4 leaves a wall at 9 and jumps at 6 elsewhere.
  if (sensors && sensors->IsWallDected) {
    GameProj::Interface().GetSystem<InputSystem>().StopInput(0.3f);
    body->SetVelocity({v.x, 1.5f * yVelocity, v.z});
  } else {
    body->SetVelocity({v.x, yVelocity, v.z});
  }
}

void Character::DamageTaking(engine::Vector3 hitPosition) {
  GameProj::Interface().SendCommand(PlayAudioCommand("character_hit_voice_1", AudioType::Se));
  // The player's own "ouch" as a caption too; the bots' are left to the picture.
  if (GetGameObject().CompareTag("Player")) UI::CueLine::Show("cue_hit", "Ouch!");
  // Sound and caption come before this exit, so a web run, or a character with no effect name,
  // skips only the particles.
  if (engine::Application::IsWeb() || damageParticleSys.empty()) return;
  engine::ParticleSystem* effect = Environment::ParticleSystemPool::GetParticleSystem(damageParticleSys);
  if (!effect) return;
  effect->GetTransform().SetPosition(hitPosition);
  Environment::ParticleSystemPool::ReturnParticleSystem(effect, effect->Duration());
}

}  // namespace Quillmarch::Character
