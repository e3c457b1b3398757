#include "game/ai/HexoAIStates.h"

#include "engine/core/Engine.h"
#include "game/ai/HexoAIController.h"
#include "game/core/LogKit.h"

namespace Quillmarch::AI {

namespace {
using MoveDir = HexoGroundState::MoveDir;

// The fixed step while the states run.
float StepTime() { return engine::Engine::Current().GetClock().DeltaTime(); }

bool ProbeOf(const HexoAIController& ai, MoveDir dir) {
  switch (dir) {
    case MoveDir::Front: return ai.canFront();
    case MoveDir::Back: return ai.canBack();
    case MoveDir::Left: return ai.canLeft();
    case MoveDir::Right: return ai.canRight();
    case MoveDir::Idle: break;
  }
  return false;
}

/// Ground velocity (x, z) of a direction at unit speed, world axes.
void AxisOf(MoveDir dir, float& x, float& z) {
  x = z = 0.0f;
  switch (dir) {
    case MoveDir::Front: x = -1.0f; break;
    case MoveDir::Back: x = 1.0f; break;
    case MoveDir::Left: z = -1.0f; break;
    case MoveDir::Right: z = 1.0f; break;
    case MoveDir::Idle: break;
  }
}

/// Every state draws from its own generator, seeded afresh on each entry from the run's
/// source (so a seeded run replays exactly).
void Reseed(engine::Random& r) { r.Seed(engine::Random::Global().NextUInt()); }
}  // namespace

HexoAIState::HexoAIState(HexoAIController& ai, HexoAIStateMachine& machine, std::string animBoolName)
    : m_AnimBoolName(std::move(animBoolName)), m_AI(&ai), m_StateMachine(&machine) {}

void HexoAIState::Enter() {
  m_AI->SetAnimBool("IsGround", true);
  m_AI->SetAnimBool(m_AnimBoolName, true);
}

void HexoAIState::Update() { m_StateTimer -= StepTime(); }

void HexoAIState::Exit() { m_AI->SetAnimBool(m_AnimBoolName, false); }

// ---- idle

void HexoAIIdleState::Enter() {
  HexoAIState::Enter();
  LogKit::LogInfo("AI State: Idle State", 0);
  m_AI->SetAnimBool("Walking", false);
  m_StateTimer = idleTime;
}

void HexoAIIdleState::Update() {
  HexoAIState::Update();
  // Straight to front, floor or not: the first front frame picks another side if need be.
  if (m_StateTimer <= 0.0f) m_StateMachine->ChangeState(m_AI->frontMoveState());
}

// ---- ground: draws the next direction and leaves at once

void HexoGroundState::Enter() {
  HexoAIState::Enter();
  Reseed(randomSeed);
  m_StateMachine->ChangeState(m_AI->MoveStateOf(RandomNext()));
}

HexoGroundState::MoveDir HexoGroundState::RandomNext() {
  static constexpr MoveDir kDrawn[] = {MoveDir::Front, MoveDir::Left, MoveDir::Right, MoveDir::Back};
  const int r = randomSeed.Range(1, 5);
  return CheckAndRandomMoveDir(kDrawn[r - 1]);
}

HexoGroundState::MoveDir HexoGroundState::CheckAndRandomMoveDir(MoveDir dir) const {
  if (CheckMove(dir)) return dir;
  for (MoveDir d : {MoveDir::Front, MoveDir::Left, MoveDir::Right, MoveDir::Back})
    if (CheckMove(d)) return d;
  return MoveDir::Idle;
}

bool HexoGroundState::CheckMove(MoveDir dir) const { return ProbeOf(*m_AI, dir); }

// ---- the four directions

HexoMoveState::HexoMoveState(HexoAIController& ai, HexoAIStateMachine& machine, std::string animBoolName, MoveDir dir,
                             const char* logLine)
    : HexoAIState(ai, machine, std::move(animBoolName)), direction(dir), m_LogLine(logLine) {}

void HexoMoveState::Enter() {
  HexoAIState::Enter();
  Reseed(m_RandomSeed);
  m_MoveTime = static_cast<float>(m_RandomSeed.Range(2, 5));
  m_StateTimer = m_MoveTime;
  LogKit::LogInfo(m_LogLine, 0);
}

void HexoMoveState::Update() {
  // All three steps run in the physics step of a change: the body keeps this direction's
  // velocity for that one step, and the new state steers from the next.
  HexoAIState::Update();
  // In the air (dropping through a hole) the bot does not walk: it falls straight down
  // onto the floor below and picks its way again once it stands there.
  if (!m_AI->isGrounded()) {
    m_AI->SetMoveVelocity(0.0f, 0.0f);
    return;
  }
  if (m_StateTimer < 0.0f) m_StateMachine->ChangeState(m_AI->groundState());
  if (!ProbeOf(*m_AI, direction)) m_StateMachine->ChangeState(m_AI->groundState());
  float x, z;
  AxisOf(direction, x, z);
  m_AI->SetMoveVelocity(x * m_AI->moveSpeed, z * m_AI->moveSpeed);
}

void HexoMoveState::Exit() { HexoAIState::Exit(); }

}  // namespace Quillmarch::AI
