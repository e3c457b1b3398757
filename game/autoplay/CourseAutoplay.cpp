#include "game/autoplay/CourseAutoplay.h"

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
#include "game/ui/GameUI.h"
#include "game/ui/ResurrectionPanel.h"

namespace Quillmarch::Autoplay {

QM_REGISTER_COMPONENT(CourseAutoplay);

namespace {
engine::Vector3 Flat(engine::Vector3 v) {
  v.y = 0.0f;
  return v;
}
}  // namespace

void CourseAutoplay::Reflect(engine::FieldVisitor& v) {
  v("mode", mode);
  v("waypoints", waypoints);
  v("jumpDistance", jumpDistance);
}

void CourseAutoplay::Start() {
  if (!enabled) return;
  if (engine::GameObject* root = engine::GameObject::Find(waypoints))
    for (auto& ch : root->Children()) m_Waypoints.push_back(ch->GetTransform().Position());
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
    GameProj::Interface().SendCommand(UI::PlayerJumpCommand());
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

void CourseAutoplay::Steer(const engine::Vector3& worldDirection) {
  auto& input = GameProj::Interface().GetSystem<InputSystem>();
  engine::Vector3 d = Flat(worldDirection);
  if (d.SqrMagnitude() < 1e-4f) {
    input.SetHorizontal(0.0f);
    input.SetVertical(0.0f);
    return;
  }
  d = d.Normalized();
  engine::Vector3 fwd(0, 0, 1), right(1, 0, 0);
  if (engine::Transform* view = m_Player->playerCamera.Get()) {
    fwd = Flat(view->Forward()).Normalized();
    right = Flat(view->Right()).Normalized();
  }
  input.SetHorizontal(engine::Vector3::Dot(d, right));
  input.SetVertical(engine::Vector3::Dot(d, fwd));
}

engine::Vector3 CourseAutoplay::CourseDirection() {
  const engine::Vector3 at = m_Player->GetTransform().Position();
  // Waypoints passed (close by, or already behind) are done.
  while (m_Next < m_Waypoints.size()) {
    const engine::Vector3& w = m_Waypoints[m_Next];
    if (Flat(w - at).Magnitude() < 2.5f || w.z < at.z - 1.0f) ++m_Next;
    else break;
  }
  if (m_Next >= m_Waypoints.size()) return {0, 0, 1};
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
  // The nearest wall still ahead of the player (walls come toward -z).
  float bestDz = std::numeric_limits<float>::infinity();
  const Environment::AvoidObstacle* wall = nullptr;
  for (auto* o : engine::FindObjectsOfType<Environment::AvoidObstacle>()) {
    if (o->posList.empty() || !o->posList[0]) continue;
    float dz = o->posList[0]->Position().z - at.z;
    if (o->posList[0]->Position().y < -5.0f || dz < -1.0f || dz > 12.0f) continue;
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
  return flat.Normalized() * (want - r);
}

bool CourseAutoplay::BarComing() const {
  const engine::Vector3 at = m_Player->GetTransform().Position();
  for (auto* s : engine::FindObjectsOfType<Environment::RotatingStick>()) {
    const engine::Transform& t = s->GetTransform();
    engine::Vector3 rel = Flat(at - t.Position());
    if (std::abs(at.y - t.Position().y) > 1.5f) continue;
    const float along = engine::Vector3::Dot(rel, Flat(t.Right()));
    const float across = engine::Vector3::Dot(rel, Flat(t.Forward()));
    // Half a bar's length either side of the post: the bar sweeps its line through here.
    float reach = 0.0f;
    for (auto& ch : s->GetGameObject().Children())
      if (ch->Name() == "Bar") reach = ch->GetTransform().LocalScale().x * 0.5f;
    if (std::abs(along) > reach + 0.5f) continue;
    // A faster bar (further out on it) is jumped a little earlier.
    const float sweep = std::abs(s->rotationSpeed) * 3.14159265f / 180.0f * std::abs(along);
    if (std::abs(across) < jumpDistance + sweep * 0.08f) return true;
  }
  return false;
}

}  // namespace Quillmarch::Autoplay
