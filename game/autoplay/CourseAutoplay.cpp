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

}  // namespace Quillmarch::Autoplay
