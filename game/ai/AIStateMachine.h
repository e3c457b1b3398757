#pragma once
// The small state machines of the course bots. Each bot family has its own machine and
// state classes; they share this shape: a machine with one current state, and states
// built once per bot with (controller, machine, animation flag) that keep their own
// timer across visits. Changing to the current state exits and re-enters it.
#include <string>

namespace Quillmarch::AI {

template <class State>
class AIStateMachine {
 public:
  State* CurrentState = nullptr;

  void Initialize(State& startState) {
    CurrentState = &startState;
    CurrentState->Enter();
  }
  void ChangeState(State& state) {
    if (CurrentState) CurrentState->Exit();
    CurrentState = &state;
    CurrentState->Enter();
  }
};

/// State base of one family. `Controller` offers SetAnimBool(name, value).
template <class Controller, class Self>
class AIState {
 public:
  using Machine = AIStateMachine<Self>;

  AIState(Controller& ai, Machine& machine, std::string animBoolName)
      : m_AnimBoolName(std::move(animBoolName)), m_AI(&ai), m_StateMachine(&machine) {}
  virtual ~AIState() = default;

  virtual void Enter() {
    m_AI->SetAnimBool("IsGround", true);
    m_AI->SetAnimBool(m_AnimBoolName, true);
  }
  /// `dt`: seconds of game time.
  virtual void Update(float dt) { m_StateTimer -= dt; }
  virtual void Exit() { m_AI->SetAnimBool(m_AnimBoolName, false); }

  const std::string& AnimBoolName() const { return m_AnimBoolName; }
  float StateTimer() const { return m_StateTimer; }

  std::string m_AnimBoolName;
  /// Seconds; each state object keeps its own across visits.
  float m_StateTimer = 0.0f;
  Controller* m_AI;
  Machine* m_StateMachine;
};

}  // namespace Quillmarch::AI
