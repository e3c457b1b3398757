#include "game/autoplay/CourseAutoplay.h"
#include "game/autoplay/Steering.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/InputSystem.h"
#include "game/character/PlayerController.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "game/environment/AutomaticDoor.h"
#include "game/environment/AvoidObstacle.h"
#include "game/environment/race/RotatingStick.h"
#include "game/environment/race/Rotator.h"
#include "game/ui/GameUI.h"
#include "game/ui/ResurrectionPanel.h"

namespace Quillmarch::Autoplay {

QM_REGISTER_COMPONENT(CourseAutoplay);

void CourseAutoplay::Reflect(engine::FieldVisitor& v) {
  v("mode", mode);
  v("waypoints", waypoints);
  v("jumpDistance", jumpDistance);
}

void CourseAutoplay::Start() {
  if (!enabled) return;
  if (engine::GameObject* root = engine::GameObject::Find(waypoints))
    for (auto& ch : root->Children()) m_Waypoints.push_back(ch->GetTransform().Position());
  for (auto* s : engine::FindObjectsOfType<Environment::RotatingStick>()) {
    Bar bar{s, 0.0f};
    // Half a bar's length either side of the post: the bar sweeps its line through there.
    for (auto& ch : s->GetGameObject().Children())
      if (ch->Name() == "Bar") bar.reach = ch->GetTransform().LocalScale().x * 0.5f;
    m_Bars.push_back(bar);
  }
  for (auto* o : engine::FindObjectsOfType<Environment::AvoidObstacle>()) m_Walls.emplace_back(o);
  // Doors standing at one z (within a few centimetres) make one wall, left to right.
  const double now = engine::Engine::Current().GetClock().Time();
  for (auto* d : engine::FindObjectsOfType<Environment::AutomaticDoor>()) {
    const engine::Transform& t = d->GetTransform();
    // A door sets off at once when its level starts, and then on every beat.
    Door door{d, std::abs(t.LossyScale().x) * 0.5f, false, now};
    auto wall = std::find_if(m_DoorWalls.begin(), m_DoorWalls.end(),
                             [&](const DoorWall& w) { return std::abs(w.z - t.Position().z) < 0.1f; });
    if (wall == m_DoorWalls.end()) wall = m_DoorWalls.insert(m_DoorWalls.end(), DoorWall{t.Position().z, {}, -1});
    wall->doors.push_back(door);
  }
  for (DoorWall& w : m_DoorWalls)
    std::sort(w.doors.begin(), w.doors.end(), [](const Door& a, const Door& b) {
      return a.door->GetTransform().Position().x < b.door->GetTransform().Position().x;
    });
  for (auto* r : engine::FindObjectsOfType<Environment::Rotator>()) {
    Spinner spinner{r, 0.0f};
    // The arms are centred on the hub: half an arm's length is the sweep's radius.
    for (auto& ch : r->GetGameObject().Children())
      spinner.reach = std::max(spinner.reach, ch->GetTransform().LocalScale().x * 0.5f);
    m_Spinners.push_back(spinner);
  }
}

void CourseAutoplay::Update() {
  if (!enabled) return;
  if (!m_Player) m_Player = engine::FindObjectOfType<Character::PlayerController>();
  if (!m_Player) return;
  AcceptRevival();
  // Like a person, it waits for the countdown to free the sticks.
  if (!HudTakesInput()) return;
  const float dt = engine::Engine::Current().GetClock().DeltaTime();
  if (dt <= 0.0f) return;
  m_JumpCooldown -= dt;
  engine::Vector3 dir;
  if (mode == "avoid") dir = AvoidDirection();
  else if (mode == "last") dir = LastDirection();
  else dir = CourseDirection();
  Steer(dir);
  if (m_JumpCooldown <= 0.0f && m_Player->IsGrounded() && BarComing()) {
    PressJump();
    m_JumpCooldown = 0.6f;
  }
}

void CourseAutoplay::AcceptRevival() {
  auto* ui = UI::GameUI::Instance();
  if (!ui) return;
  auto* panel = ui->GetPanel<UI::ResurrectionPanel>();
  if (!panel || !panel->GetGameObject().ActiveInHierarchy() || m_AcceptedPanel.Get() == panel) return;
  m_AcceptedPanel = panel;
  panel->agreeEvent.Invoke();
}

void CourseAutoplay::Steer(const engine::Vector3& worldDirection) { SteerAlongView(m_Player.Get(), worldDirection); }

engine::Vector3 CourseAutoplay::CourseDirection() {
  const engine::Vector3 at = m_Player->GetTransform().Position();
  // Waypoints passed (close by, or already behind) are done.
  while (m_Next < m_Waypoints.size()) {
    const engine::Vector3& w = m_Waypoints[m_Next];
    if (Flat(w - at).Magnitude() < 2.5f || w.z < at.z - 1.0f) ++m_Next;
    else break;
  }
  if (m_Next >= m_Waypoints.size()) return {0, 0, 1};
  if (engine::Vector3 around; AroundSpinner(at, around)) return around;
  if (engine::Vector3 through; ThroughDoors(at, through)) return through;
  engine::Vector3 goal = m_Waypoints[m_Next];
  std::vector<engine::Vector3> corners;
  auto& nav = engine::Engine::Current().GetModule<engine::NavMesh>();
  if (nav.HasData() && nav.FindPath(at - engine::Vector3(0, 0.05f, 0), goal, -1, corners)) {
    for (auto& c : corners)
      if (Flat(c - at).Magnitude() > 0.6f) return c - at;
  }
  return goal - at;
}

engine::Vector3 CourseAutoplay::AvoidDirection() {
  const engine::Vector3 at = m_Player->GetTransform().Position();
  // The nearest wall not yet past the player (walls come toward -z). Distances are to
  // the wall itself (the warning volume's parent), which trails its warning by a few
  // metres: the player keeps to the gap until the wall has gone by.
  float bestDz = std::numeric_limits<float>::infinity();
  const Environment::AvoidObstacle* wall = nullptr;
  for (auto& ref : m_Walls) {
    const Environment::AvoidObstacle* o = ref.Get();
    if (!o || o->posList.empty() || !o->posList[0]) continue;
    const engine::Transform* body = o->GetTransform().Parent();
    const engine::Vector3 wallAt = body ? body->Position() : o->posList[0]->Position();
    float dz = wallAt.z - at.z;
    if (wallAt.y < -5.0f || dz < -1.5f || dz > 14.0f) continue;
    if (dz < bestDz) {
      bestDz = dz;
      wall = o;
    }
  }
  // Home: a little behind the middle, leaving room to step aside.
  engine::Vector3 target(at.x, at.y, -3.0f);
  if (wall) {
    float best = std::numeric_limits<float>::infinity();
    for (auto& p : wall->posList) {
      if (!p) continue;
      float d = std::abs(p->Position().x - at.x);
      if (d < best) {
        best = d;
        target.x = p->Position().x;
      }
    }
  } else {
    target.x *= 0.9f;
  }
  engine::Vector3 d = target - at;
  return Flat(d).Magnitude() < 0.25f ? engine::Vector3() : d;
}

engine::Vector3 CourseAutoplay::LastDirection() {
  // Stay on a ring halfway out, where the bar is slow enough to hop and the edge is far.
  const engine::Vector3 at = m_Player->GetTransform().Position();
  engine::Vector3 flat = Flat(at);
  float r = flat.Magnitude();
  if (r < 0.1f) return {0, 0, -1};
  const float want = 4.0f;
  // Near enough the ring it stands still (and hops), rather than jittering across it.
  if (std::abs(want - r) < 0.3f) return {};
  return flat.Normalized() * (want - r);
}

bool CourseAutoplay::AroundSpinner(const engine::Vector3& at, engine::Vector3& direction) const {
  // Spinners stand to one side of the course and sweep a round patch of it; the other
  // side is free. Within a few metres of one, the player keeps to the free side's lane
  // until it is past, and while still alongside the sweep it steps sideways first.
  constexpr float kBody = 0.9f;   // the character's half width and a margin
  constexpr float kAhead = 6.0f;  // how far ahead a spinner starts to matter
  for (const Spinner& sp : m_Spinners) {
    const Environment::Rotator* r = sp.rotator.Get();
    if (!r) continue;
    const engine::Vector3 hub = r->GetTransform().Position();
    if (std::abs(at.y - hub.y) > 2.0f) continue;
    const float clear = sp.reach + kBody;
    const float dz = hub.z - at.z;
    if (dz < -clear || dz > clear + kAhead) continue;
    const float lane = hub.x > 0.0f ? hub.x - clear : hub.x + clear;
    const float off = at.x - hub.x;
    const bool onFreeSide = hub.x > 0.0f ? at.x <= lane + 0.15f : at.x >= lane - 0.15f;
    if (onFreeSide) {
      // In the lane: straight on, drifting back to it if it wandered toward the wall.
      direction = engine::Vector3(std::clamp((lane - at.x) * 0.5f, -0.3f, 0.3f) * (std::abs(off) < clear ? 1.0f : 0.0f), 0, 1);
      return true;
    }
    // Not yet in the lane: close to the sweep, step across first; further back, slant in.
    const float forward = std::abs(dz) < clear + 1.0f ? 0.0f : 0.6f;
    direction = engine::Vector3(lane - at.x, 0, forward);
    if (forward == 0.0f && dz < 0.0f) direction.z = 0.3f;  // past the hub already: keep going
    return true;
  }
  return false;
}

bool CourseAutoplay::BarComing() const {
  const engine::Vector3 at = m_Player->GetTransform().Position();
  for (const Bar& bar : m_Bars) {
    const Environment::RotatingStick* s = bar.stick.Get();
    if (!s) continue;
    const engine::Transform& t = s->GetTransform();
    engine::Vector3 rel = Flat(at - t.Position());
    if (std::abs(at.y - t.Position().y) > 1.5f) continue;
    const float along = engine::Vector3::Dot(rel, Flat(t.Right()));
    const float across = engine::Vector3::Dot(rel, Flat(t.Forward()));
    if (std::abs(along) > bar.reach + 0.5f) continue;
    // Take off about a third of a second before the bar arrives: it passes under the
    // character near the top of the jump, whatever its speed there.
    const float sweep = std::abs(s->rotationSpeed) * 3.14159265f / 180.0f * std::abs(along);
    if (std::abs(across) < jumpDistance + sweep * 0.3f) return true;
  }
  return false;
}

namespace {

/// When a door will let a character through, from what it is doing now: spans of game
/// time, soonest first, assuming nobody holds it from here on. A door opens on one beat,
/// stays open until the next and shuts; a character passes while the door is out of the
/// way of its body: a rising door's lower edge at least kClearHeight up, a sinking door's
/// top no more than kStepOver above the floor.
struct Span {
  double from, to;
};
constexpr float kClearHeight = 1.7f;
constexpr float kStepOver = 0.05f;

std::vector<Span> OpenSpans(const Environment::AutomaticDoor& d, double lastSetOff, double now) {
  const double beat = d.OpenCloseInterval, move = d.MoveTime;
  // The share of the movement after which the way is free.
  const float height = std::abs(d.GetTransform().LossyScale().y);
  const float clearAfter = d.MoveDirection.y < 0.0f ? height - kStepOver : kClearHeight;
  const double f = d.MoveDistance > 0.0f ? std::clamp(static_cast<double>(clearAfter / d.MoveDistance), 0.0, 1.0) : 1.0;
  // The first beat at which the door comes down, and from when it is up before that.
  double closes, from;
  if (d.IsMoving() && !d.IsOpen()) {  // rising since lastSetOff
    from = lastSetOff + f * move;
    closes = lastSetOff + beat;
  } else if (d.IsMoving()) {  // coming down since lastSetOff
    from = lastSetOff + (1.0 - f) * move <= now ? -1.0 : now;
    closes = lastSetOff;
    if (from < 0.0) {  // already too low: next time up
      from = lastSetOff + beat + f * move;
      closes = lastSetOff + 2.0 * beat;
    }
  } else {
    // Resting: the next beat after now moves it (beats fall every `beat` from lastSetOff).
    const double next = lastSetOff + std::ceil((now - lastSetOff) / beat + 1e-6) * beat;
    if (d.IsOpen()) {
      from = now;
      closes = next;
    } else {
      from = next + f * move;
      closes = next + beat;
    }
  }
  std::vector<Span> spans;
  for (int i = 0; i < 3; ++i) {
    spans.push_back({from, closes + (1.0 - f) * move});
    from = closes + beat + f * move;
    closes += 2.0 * beat;
  }
  return spans;
}

}  // namespace

bool CourseAutoplay::ThroughDoors(const engine::Vector3& at, engine::Vector3& direction) {
  constexpr float kAhead = 9.0f;     // how far before a wall the doors start to matter
  constexpr float kSpeed = 4.0f;     // the player's running speed, m/s
  constexpr float kUnder = 0.25f;    // seconds before and after the middle of the pass that the body is under the door
  constexpr float kStage = 0.7f;     // where to wait, metres before the wall: just short of the door's face
  constexpr float kSideRoom = 0.6f;  // metres kept from a door's edges
  const double now = engine::Engine::Current().GetClock().Time();
  for (DoorWall& w : m_DoorWalls) {
    for (Door& d : w.doors) {
      if (!d.door) continue;
      const bool moving = d.door->IsMoving();
      if (moving && !d.wasMoving) d.lastSetOff = now;
      d.wasMoving = moving;
    }
  }
  for (DoorWall& w : m_DoorWalls) {
    const float dz = w.z - at.z;
    if (dz < -0.6f || dz > kAhead || w.doors.empty() || !w.doors[0].door) continue;
    if (std::abs(w.doors[0].door->GetTransform().Position().y - 1.2f - at.y) > 2.5f) continue;
    // For each door: where the player would cross the wall, and the soonest moment the
    // middle of its pass could come with the door up all the while.
    auto crossing = [&](const Door& d) {
      const float x = d.door->GetTransform().Position().x, room = std::max(d.halfWidth - kSideRoom, 0.0f);
      return engine::Vector3(std::clamp(at.x, x - room, x + room), at.y, w.z);
    };
    auto passAt = [&](const Door& d) {
      const double arrive = now + Flat(crossing(d) - at).Magnitude() / kSpeed + 0.1;
      for (const Span& s : OpenSpans(*d.door, d.lastSetOff, now)) {
        const double t = std::max(arrive, s.from + kUnder);
        if (t + kUnder <= s.to) return t;
      }
      return now + 1e6;
    };
    int best = -1;
    double bestAt = 0.0;
    for (size_t i = 0; i < w.doors.size(); ++i) {
      if (!w.doors[i].door) continue;
      const double t = passAt(w.doors[i]) + 0.05 * std::abs(crossing(w.doors[i]).x - at.x);
      if (best < 0 || t < bestAt) {
        best = static_cast<int>(i);
        bestAt = t;
      }
    }
    if (best < 0) return false;
    // Settled on a door, the player changes its mind only for a clearly sooner one, and
    // not at all in the last steps before the wall.
    if (w.chosen >= 0 && w.chosen != best && w.doors[static_cast<size_t>(w.chosen)].door) {
      const double keep = passAt(w.doors[static_cast<size_t>(w.chosen)]);
      if (dz < 2.5f || bestAt > keep - 0.8) best = w.chosen;
    }
    w.chosen = best;
    const Door& d = w.doors[static_cast<size_t>(best)];
    const engine::Vector3 cross = crossing(d);
    const double pass = passAt(d);
    const double arrive = now + Flat(cross - at).Magnitude() / kSpeed + 0.1;
    if (dz < 0.3f || pass - arrive < 0.1) {
      // Go: through the door, straight on once at the wall.
      direction = engine::Vector3(cross.x - at.x, 0.0f, std::max(dz, 0.0f) + 1.5f);
      return true;
    }
    // Too early: wait a step before the door (standing still once there).
    const engine::Vector3 stage(cross.x, at.y, w.z - kStage);
    const engine::Vector3 toStage = Flat(stage - at);
    direction = dz < kStage + 0.2f || toStage.Magnitude() < 0.3f ? engine::Vector3() : toStage;
    return true;
  }
  return false;
}

}  // namespace Quillmarch::Autoplay
