#pragma once
// A computer player for the course levels, placed in each course scene and idle unless
// autoplay is switched on (--autoplay). It steers through the input system as a person
// on the stick would: along the navmesh to the next waypoint on the race and ice courses,
// jumping sweeping bars as they come, passing spinners on their free side, timing its way
// through a wall of sliding doors, to the gap of the next wall on the avoid course,
// and hopping the bar on the last-jumper platform; it accepts every revival offer.
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Quillmarch::Character {
class PlayerController;
}
namespace Quillmarch::UI {
class ResurrectionPanel;
}
namespace Quillmarch::Environment {
class AutomaticDoor;
class AvoidObstacle;
class RotatingStick;
class Rotator;
}

namespace Quillmarch::Autoplay {

class CourseAutoplay final : public engine::Component {
 public:
  /// Switched on by the command line; off in tests unless a test turns it on.
  static inline bool enabled = false;

  /// "course" (race and ice: follow the waypoints), "avoid" (dodge walls) or "last" (jump the bar).
  std::string mode = "course";
  /// Path of the object whose children are the course's waypoints, in order.
  std::string waypoints = "Waypoints";
  /// How close (metres) a sweeping bar must come before the player jumps, on top of the
  /// distance the bar covers in a third of a second.
  float jumpDistance = 1.1f;

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  void Steer(const engine::Vector3& worldDirection);
  engine::Vector3 CourseDirection();
  engine::Vector3 AvoidDirection();
  engine::Vector3 LastDirection();
  bool BarComing() const;
  /// Where to head instead of `goal` while a spinner stands between: the free lane beside
  /// its sweep. False when no spinner is in the way.
  bool AroundSpinner(const engine::Vector3& at, engine::Vector3& direction) const;
  void AcceptRevival();
  /// Where to head while a wall of doors is ahead: to the door that will be open soonest
  /// when the player gets there, waiting a step before it when it would come too early.
  /// False when no door wall is near. `direction` zero: stand still.
  bool ThroughDoors(const engine::Vector3& at, engine::Vector3& direction);

  /// A sweeping bar of the level and how far its arm reaches from the post.
  struct Bar {
    engine::Ref<Environment::RotatingStick> stick;
    float reach = 0.0f;
  };

  engine::Ref<Character::PlayerController> m_Player;
  std::vector<engine::Vector3> m_Waypoints;
  // The level's bars and walls are placed with it: gathered once at the start, not
  // searched for every frame.
  std::vector<Bar> m_Bars;
  /// A spinner of the course and how far its arms reach from its hub.
  struct Spinner {
    engine::Ref<Environment::Rotator> rotator;
    float reach = 0.0f;
  };
  std::vector<Spinner> m_Spinners;
  std::vector<engine::Ref<Environment::AvoidObstacle>> m_Walls;
  /// A door of a door wall, what it was last seen doing and when it last set off.
  struct Door {
    engine::Ref<Environment::AutomaticDoor> door;
    float halfWidth = 0.0f;
    bool wasMoving = false;
    double lastSetOff = -1.0;  // game seconds; -1 until seen
  };
  /// The doors standing across the course at one z, left to right.
  struct DoorWall {
    float z = 0.0f;
    std::vector<Door> doors;
    int chosen = -1;  // the door the player has settled on, -1 before
  };
  std::vector<DoorWall> m_DoorWalls;
  size_t m_Next = 0;
  engine::Ref<UI::ResurrectionPanel> m_AcceptedPanel;
  float m_JumpCooldown = 0.0f;
};

}  // namespace Quillmarch::Autoplay
