/*
 * Sends obstacles one after another along a fixed route of markers. Start checks the setup and
 * begins a repeating timer; each tick NextObstacle picks the next list entry and MoveObstacle puts
 * it at m_InitPos. From there it chains three MoveTo routines, to m_FrontPos, m_EndPos and
 * m_HidePos, each started by the arrival callback of the one before. The timer does not wait for a
 * route to finish, so several obstacles can be under way together.
 */
#include "game/environment/avoid/ObstacleController.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace Quillmarch::Environment {

QM_REGISTER_COMPONENT(ObstacleController);

void ObstacleController::Reflect(engine::FieldVisitor& v) {
  v("startTime", startTime);
  v("obstacleInterval", obstacleInterval);
  v("obstacleSpeed", obstacleSpeed);
  v("m_ObstacleList", m_ObstacleList);
  v("m_InitPos", m_InitPos);
  v("m_FrontPos", m_FrontPos);
  v("m_EndPos", m_EndPos);
  v("m_HidePos", m_HidePos);
}

// Stops at the first problem and logs it. The interval test is written as "not above 0" so that a
// NaN is refused as well.
bool ObstacleController::Validate() const {
  const std::string& name = GetGameObject().Name();
  // A repeating timer with no interval would fire every frame for ever; refuse it.
  if (!(obstacleInterval > 0.0f)) {
    engine::Log::Error("ObstacleController on '{}': obstacleInterval must be above 0 (is {}); no obstacles are sent",
                       name, obstacleInterval);
    return false;
  }
  if (m_ObstacleList.empty()) {
    engine::Log::Error("ObstacleController on '{}': m_ObstacleList is empty; no obstacles are sent", name);
    return false;
  }
  for (size_t i = 0; i < m_ObstacleList.size(); ++i) {
    if (!m_ObstacleList[i]) {
      engine::Log::Error("ObstacleController on '{}': m_ObstacleList[{}] is not set; no obstacles are sent", name, i);
      return false;
    }
  }
  // Each marker is paired with its field name so that the error can say which one is unset.
  const std::pair<const char*, const engine::Ref<engine::Transform>*> markers[] = {
      {"m_InitPos", &m_InitPos}, {"m_FrontPos", &m_FrontPos}, {"m_EndPos", &m_EndPos}, {"m_HidePos", &m_HidePos}};
  for (auto& [field, ref] : markers) {
    if (!*ref) {
      engine::Log::Error("ObstacleController on '{}': marker {} is not set; no obstacles are sent", name, field);
      return false;
    }
  }
  return true;
}

void ObstacleController::Start() {
  m_Running = Validate();
  if (!m_Running) return;
  InvokeRepeating([this] { NextObstacle(); }, startTime, obstacleInterval);
}

void ObstacleController::NextObstacle() {
  if (m_ObstacleList.empty()) return;
  // Wraps before the index is used: with three obstacles the order is 0, 1, 2, 0.
  if (m_ObstacleIndex < 0 || m_ObstacleIndex >= static_cast<int>(m_ObstacleList.size())) m_ObstacleIndex = 0;
  engine::Transform* target = m_ObstacleList[static_cast<size_t>(m_ObstacleIndex)].Get();
  ++m_ObstacleIndex;
  // An obstacle destroyed since start is skipped; its slot keeps the rhythm.
  if (target) MoveObstacle(*target);
}

void ObstacleController::InitPos(engine::Transform& target) {
  if (m_InitPos) target.SetPosition(m_InitPos->Position());
}

// The callbacks run in later frames, so they hold Refs to the controller and the obstacle and test
// both before starting another leg.
void ObstacleController::MoveObstacle(engine::Transform& target) {
  InitPos(target);
  engine::Ref<engine::Transform> obstacle(&target);
  engine::Ref<ObstacleController> self(this);
  // Each leg starts the next one from its callback, in the frame of its arrival.
  StartCoroutine(MoveTo(obstacle, m_FrontPos, [self, obstacle] {
    if (!self || !obstacle) return;
    self->StartCoroutine(self->MoveTo(obstacle, self->m_EndPos, [self, obstacle] {
      if (!self || !obstacle) return;
      // The last leg has no callback, which ends the chain with the obstacle at m_HidePos until
      // its next turn.
      self->StartCoroutine(self->MoveTo(obstacle, self->m_HidePos, nullptr));
    }));
  }));
}

engine::Routine ObstacleController::MoveTo(engine::Ref<engine::Transform> obstacle,
                                           engine::Ref<engine::Transform> targetPos, std::function<void()> callBack) {
  // If the obstacle or the marker is destroyed on the way, the loop ends without the callback, and
  // the remaining legs are never started.
  while (obstacle && targetPos) {
    // Both positions are read again each frame, so a marker that moves is followed.
    const engine::Vector3 from = obstacle->Position();
    const engine::Vector3 to = targetPos->Position();
    if (engine::Vector3::Distance(from, to) <= 0.01f) {
      if (callBack) callBack();
      co_return;
    }
    const float dt = engine::Engine::Current().GetClock().DeltaTime();
    // MoveTowards does not overshoot. At speed 5 and a frame of 0.02 s the step is 0.1, so an
    // obstacle 0.05 away lands exactly on the marker, and the next pass sees the arrival.
    obstacle->SetPosition(engine::Vector3::MoveTowards(from, to, obstacleSpeed * dt));
    co_await engine::NextFrame();
  }
}

}  // namespace Quillmarch::Environment
