#include "game/autoplay/PeaStrategy.h"

#include <algorithm>
#include <array>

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
  std::vector<std::pair<float, Environment::Pea*>>& near = m_Near;
  near.clear();
  for (auto& p : m_Peas) near.emplace_back(Flat(p->GetTransform().Position() - from), p.Get());
  const size_t n = std::min(kCandidates, near.size());
  std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(n), near.end(),
                    [](auto& a, auto& b) { return a.first < b.first; });
  // A path is never shorter than the straight line to where it ends, and a kept path ends
  // within kReach of its pea: so no candidate can score below its straight distance less
  // kReach and its bonus. The candidates are measured from the lowest such floor up, and
  // the search stops at the first floor above the best score so far (with room for the
  // rounding of a path's sum), since no later one can beat it. Among equal scores the
  // nearer pea wins, as when they are measured nearest first.
  std::array<Floor, kCandidates> floors;
  for (size_t i = 0; i < n; ++i) floors[i] = {near[i].first - kReach + Bonus(*near[i].second), i};
  std::sort(floors.begin(), floors.begin() + static_cast<std::ptrdiff_t>(n),
            [](const Floor& a, const Floor& b) { return a.score < b.score || (a.score == b.score && a.index < b.index); });
  engine::NavMesh& mesh = engine::Engine::Current().GetModule<engine::NavMesh>();
  float best = 1e30f;
  size_t bestIndex = n;
  m_Target = nullptr;
  m_Path.clear();
  for (size_t k = 0; k < n; ++k) {
    if (floors[k].score - kRounding > best) break;
    const size_t i = floors[k].index;
    Environment::Pea& pea = *near[i].second;
    const engine::Vector3 to = pea.GetTransform().Position();
    if (!mesh.FindPath(from, to, engine::NavMesh::AllAreas, m_Corners) || m_Corners.empty()) continue;
    // A path that ends short of the pea does not reach it (the pea hangs over a gap or a hazard).
    if (Flat(m_Corners.back() - to) > kReach) continue;
    const float len = PathLength(from, m_Corners) + Bonus(pea);  // a richer pea is worth a detour
    if (len < best || (len == best && i < bestIndex)) {
      best = len;
      bestIndex = i;
      m_Target = &pea;
      m_Path = m_Corners;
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
