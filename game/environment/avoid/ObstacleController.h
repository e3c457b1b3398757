#pragma once
// The avoid course's conveyor: sends its obstacles one after another, at a steady rhythm,
// from an entry marker to a front marker, on to an end marker and finally to a hiding
// marker where each rests until its turn comes again. Markers are read when used, so
// moving one moves the path.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Quillmarch::Environment {

class ObstacleController final : public engine::Component {
 public:
  /// Seconds of game time before the first obstacle is sent.
  float startTime = 0.0f;
  /// Seconds of game time between two obstacles; must be above 0.
  float obstacleInterval = 1.0f;
  /// Sliding speed of every obstacle, world units per second.
  float obstacleSpeed = 5.0f;

  std::vector<engine::Ref<engine::Transform>> m_ObstacleList;
  int m_ObstacleIndex = 0;
  engine::Ref<engine::Transform> m_InitPos;
  engine::Ref<engine::Transform> m_FrontPos;
  engine::Ref<engine::Transform> m_EndPos;
  engine::Ref<engine::Transform> m_HidePos;

  /// Sends the next obstacle in list order, wrapping to the first after the last.
  void NextObstacle();
  /// Puts `target` at the entry marker and sends it along front, end and hiding markers.
  void MoveObstacle(engine::Transform& target);
  void InitPos(engine::Transform& target);
  /// Slides `obstacle` toward `targetPos` once per frame, then calls `callBack`.
  engine::Routine MoveTo(engine::Ref<engine::Transform> obstacle, engine::Ref<engine::Transform> targetPos,
                         std::function<void()> callBack);

  /// False (with the reason logged) when the controller was refused at start.
  bool IsRunning() const { return m_Running; }

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;

 private:
  bool Validate() const;
  bool m_Running = false;
};

}  // namespace Quillmarch::Environment
