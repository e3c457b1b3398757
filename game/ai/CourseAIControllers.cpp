// The race and ice bots' own parts: agent speed, hit effects and the waypoint rule.
#include "engine/core/Application.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/ai/IceAIController.h"
#include "game/ai/RaceAIController.h"
#include "game/core/GameProj.h"
#include "game/core/PlayAudioCommand.h"
#include "game/environment/ParticleSystemPool.h"

namespace Quillmarch::AI {

QM_REGISTER_COMPONENT(RaceAIController);
QM_REGISTER_COMPONENT(IceAIController);

namespace {
// An empty path or a pool that yields no effect simply shows nothing. The effect's own duration is
// passed along when it is handed back.
void ShowHitEffect(const std::string& templatePath, const engine::Vector3& at) {
  if (templatePath.empty()) return;
  engine::ParticleSystem* effect = Environment::ParticleSystemPool::GetParticleSystem(templatePath);
  if (!effect) return;
  effect->GetTransform().SetPosition(at);
  Environment::ParticleSystemPool::ReturnParticleSystem(effect, effect->Duration());
}
}  // namespace

void RaceAIController::OnAwake() {
  // Applied once on waking; changing moveSpeed afterwards does not reach the agent through here.
  if (nav) nav->SetSpeed(moveSpeed);
}

void RaceAIController::DamageTaking(engine::Vector3 /*hitPosition*/) {
  if (engine::Application::IsWeb()) return;
  GameProj::Interface().SendCommand(PlayAudioCommand("character_hit_voice_1", AudioType::Se));
  ShowHitEffect(damageParticleSys, GetTransform().Position());
}

// Ignores the waypoint and trusts the agent's remaining distance, so the destination must already
// be that waypoint.
bool RaceAIController::WaypointReached(const engine::Transform&) const {
  return AgentOnNavMesh() && AgentRemainingDistance() < 2.0f;
}

engine::Transform& IceAIController::curTargetPos() const {
  // `at` throws std::out_of_range for a bad index, and a negative one becomes huge in the cast and
  // throws too. A waypoint that is gone raises the same type.
  engine::Transform* t = targetPosList.at(static_cast<size_t>(curTargetPosIndex)).Get();
  if (!t) throw std::out_of_range("IceAIController: waypoint " + std::to_string(curTargetPosIndex) + " is gone");
  return *t;
}

void IceAIController::DamageTaking(engine::Vector3 hitPosition) {
  if (engine::Application::IsWeb()) return;
  ShowHitEffect(damageParticleSys, hitPosition);
}

bool IceAIController::WaypointReached(const engine::Transform& waypoint) const {
  // Measures the straight line, height included, whatever the agent's path. An offset of (0.6, 0,
  // 0.7) gives 0.85, below 1, and counts as reached.
  return AgentEnabled() && (GetTransform().Position() - waypoint.Position()).SqrMagnitude() < 1.0f;
}

}  // namespace Quillmarch::AI
