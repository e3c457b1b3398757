#include "game/autoplay/PeaStrategy.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "game/character/PlayerController.h"

namespace Quillmarch::Autoplay {

namespace {
const bool g_Registered = [] {
  for (const char* scene : {"Pac_Sand", "Pac_GoldRush"})
    AutoplayStrategy::Register(scene, [] { return std::make_unique<PeaStrategy>(); });
  return true;
}();

float Flat(const engine::Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

float PathLength(const engine::Vector3& from, const std::vector<engine::Vector3>& corners) {
  float len = 0;
  engine::Vector3 at = from;
  for (const auto& c : corners) {
    len += Flat(c - at);
    at = c;
  }
  return len;
}
}  // namespace

void PeaStrategy::Begin(Character::PlayerController& player) {
  m_Peas.clear();
  for (auto* pea : engine::FindObjectsOfType<Environment::Pea>()) m_Peas.emplace_back(pea);
  m_LastPos = player.GetTransform().Position();
  m_SinceReplan = kReplanInterval;
}

void PeaStrategy::Choose(const engine::Vector3& from) {
  std::erase_if(m_Peas, [](const engine::Ref<Environment::Pea>& p) { return !p || !p->GetGameObject().ActiveInHierarchy(); });
  std::vector<std::pair<float, Environment::Pea*>> near;
  for (auto& p : m_Peas) near.emplace_back(Flat(p->GetTransform().Position() - from), p.Get());
  const size_t n = std::min(kCandidates, near.size());
  std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(n), near.end(),
                    [](auto& a, auto& b) { return a.first < b.first; });
  engine::NavMesh& mesh = engine::Engine::Current().GetModule<engine::NavMesh>();
  float best = 1e30f;
  m_Target = nullptr;
  m_Path.clear();
  std::vector<engine::Vector3> corners;
  for (size_t i = 0; i < n; ++i) {
    const engine::Vector3 to = near[i].second->GetTransform().Position();
    corners.clear();
    if (!mesh.FindPath(from, to, engine::NavMesh::AllAreas, corners) || corners.empty()) continue;
    // A path that ends short of the pea does not reach it (the pea hangs over a gap or a hazard).
    if (Flat(corners.back() - to) > 0.9f) continue;
    const float len = PathLength(from, corners) + near[i].second->count * -0.4f;  // a richer pea is worth a detour
    if (len < best) {
      best = len;
      m_Target = near[i].second;
      m_Path = corners;
    }
  }
  m_Corner = 0;
}

Steer PeaStrategy::Update(Character::PlayerController& player, float dt) {
  const engine::Vector3 pos = player.GetTransform().Position();
  m_SinceReplan += dt;
  if (!m_Target || !m_Target->GetGameObject().ActiveInHierarchy() || m_SinceReplan >= kReplanInterval) {
    Choose(pos);
    m_SinceReplan = 0.0f;
  }
  Steer s;
  while (m_Corner < m_Path.size() && Flat(m_Path[m_Corner] - pos) < 0.35f) ++m_Corner;
  if (m_Corner < m_Path.size()) {
    engine::Vector3 d = m_Path[m_Corner] - pos;
    d.y = 0;
    s.direction = d.Normalized();
  } else if (m_Target) {
    engine::Vector3 d = m_Target->GetTransform().Position() - pos;
    d.y = 0;
    s.direction = d.Normalized();
  }
  // Pushing without getting anywhere for a second: a ledge or a bump, so jump.
  if (s.direction.SqrMagnitude() > 0 && dt > 0) {
    if (Flat(pos - m_LastPos) < 0.5f * dt) m_StuckTime += dt;
    else m_StuckTime = 0.0f;
    if (m_StuckTime > 1.0f) {
      s.jump = true;
      m_StuckTime = 0.0f;
    }
  }
  m_LastPos = pos;
  return s;
}

}  // namespace Quillmarch::Autoplay
