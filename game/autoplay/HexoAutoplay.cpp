/*
 * Walks the player over a map of tiles that Start gathers once; positions and neighbour links stay
 * fixed from then on, and only whether a tile still stands is asked afresh. In play, Update finds
 * the floor and tile underfoot, has Plan refill the shared patch, parent and queue lists and pick
 * m_Target, then has NextStep follow the parent links to the one tile to steer at. NextStep
 * therefore needs a Plan from the same frame that left a target.
 */
#include "game/autoplay/HexoAutoplay.h"
#include "game/autoplay/Steering.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/InputSystem.h"
#include "game/character/PlayerController.h"
#include "game/core/GameProj.h"
#include "game/environment/hexo/HexoBlock.h"
#include "game/environment/hexo/HexoLevelController.h"
#include "game/ui/GameUI.h"
#include "game/ui/ResurrectionPanel.h"

namespace Quillmarch::Autoplay {

QM_REGISTER_COMPONENT(HexoAutoplay);

namespace {
using Environment::Hexo::HexoBlock;
using Environment::Hexo::HexoLevelController;

float FlatDistance(const engine::Vector3& a, const engine::Vector3& b) { return Flat(a - b).Magnitude(); }

/// Tiles farther than this from the player's feet (metres, across) are not under them.
constexpr float kUnderRadius = 0.95f;
}  // namespace

void HexoAutoplay::Reflect(engine::FieldVisitor& v) {
  v("neighbourDistance", neighbourDistance);
  v("arriveDistance", arriveDistance);
}

void HexoAutoplay::Start() {
  // The switch must be on by now: turned on later, m_Tiles stays empty and Update returns before
  // it steers.
  if (!enabled) return;
  Collect();
}

void HexoAutoplay::Collect() {
  std::vector<HexoLevelController*> floors = engine::FindObjectsOfType<HexoLevelController>();
  // Highest first, so FloorUnder can stop at the first height that fits; the index in this order
  // is also Tile::floor.
  std::sort(floors.begin(), floors.end(), [](HexoLevelController* a, HexoLevelController* b) {
    return a->GetTransform().Position().y > b->GetTransform().Position().y;
  });
  for (size_t f = 0; f < floors.size(); ++f) {
    float top = -std::numeric_limits<float>::infinity();
    const size_t first = m_Tiles.size();
    for (const auto& child : floors[f]->GetGameObject().Children()) {
      auto* block = child->GetComponent<HexoBlock>();
      if (!block) continue;
      Tile t;
      t.block = block;
      t.position = child->GetTransform().Position();
      t.floor = static_cast<int>(f);
      top = std::max(top, t.position.y);
      m_Tiles.push_back(t);
    }
    // Links join tiles of one floor only, six at most per tile; unused slots stay -1, which Plan
    // skips.
    for (size_t i = first; i < m_Tiles.size(); ++i) {
      int n = 0;
      for (size_t j = first; j < m_Tiles.size() && n < 6; ++j)
        if (i != j && FlatDistance(m_Tiles[i].position, m_Tiles[j].position) < neighbourDistance)
          m_Tiles[i].neighbours[n++] = static_cast<int>(j);
    }
    m_FloorHeights.push_back(top);
  }
  const size_t n = m_Tiles.size();
  // A patch holds at least one tile, so n entries are enough for the patch sizes too.
  m_Patch.assign(n, -1);
  m_Parent.assign(n, -1);
  m_PatchSize.assign(n, 0);
  m_Queue.reserve(n);
}

bool HexoAutoplay::Standing(int i) const {
  const HexoBlock* b = m_Tiles[static_cast<size_t>(i)].block.Get();
  return b && !b->IsDestroying();
}

int HexoAutoplay::FloorUnder(const engine::Vector3& at) const {
  // With tops at 10, 5 and 0, feet at 4.8 give floor 1 (5 <= 5.1), and so does a hop up to 6.5.
  // Feet more than 0.3 below the last top give -1.
  for (size_t f = 0; f < m_FloorHeights.size(); ++f)
    if (m_FloorHeights[f] <= at.y + 0.3f) return static_cast<int>(f);
  return -1;
}

int HexoAutoplay::TileUnder(const engine::Vector3& at, int floor) const {
  int best = -1;
  float bestD = kUnderRadius;
  for (size_t i = 0; i < m_Tiles.size(); ++i) {
    const Tile& t = m_Tiles[i];
    // A tile that is already falling still counts as underfoot, so that Plan can set out from its
    // neighbours.
    if (t.floor != floor || !t.block) continue;
    const float d = FlatDistance(t.position, at);
    if (d < bestD) {
      bestD = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

int HexoAutoplay::NearestStanding(const engine::Vector3& at, int floor) const {
  int best = -1;
  float bestD = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < m_Tiles.size(); ++i) {
    if (m_Tiles[i].floor != floor || !Standing(static_cast<int>(i))) continue;
    const float d = FlatDistance(m_Tiles[i].position, at);
    if (d < bestD) {
      bestD = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Breadth-first from the tile under the player (or, when that one is falling, from its
// standing neighbours) over the standing tiles of the floor: every reached tile gets its
// patch and the link back toward the player; the target is chosen in the largest patch
// reached, healthiest first, then nearest that patch's middle.
void HexoAutoplay::Plan(int from, int floor) {
  std::fill(m_Patch.begin(), m_Patch.end(), -1);
  std::fill(m_Parent.begin(), m_Parent.end(), -1);
  m_Queue.clear();
  int patches = 0;
  auto flood = [&](int seed) {
    if (m_Patch[static_cast<size_t>(seed)] >= 0) return;
    const int id = patches++;
    m_PatchSize[static_cast<size_t>(id)] = 0;
    // The floods of one plan share the queue; starting at its present end makes this one count and
    // expand its own tiles only.
    size_t head = m_Queue.size();
    m_Patch[static_cast<size_t>(seed)] = id;
    m_Queue.push_back(seed);
    while (head < m_Queue.size()) {
      const int cur = m_Queue[head++];
      ++m_PatchSize[static_cast<size_t>(id)];
      for (int nb : m_Tiles[static_cast<size_t>(cur)].neighbours) {
        if (nb < 0 || m_Patch[static_cast<size_t>(nb)] >= 0 || !Standing(nb)) continue;
        // Marked when queued, not when taken out, so no tile enters twice and the queue stays
        // within the space reserved for it.
        m_Patch[static_cast<size_t>(nb)] = id;
        m_Parent[static_cast<size_t>(nb)] = cur;
        m_Queue.push_back(nb);
      }
    }
  };
  if (from >= 0 && Standing(from)) {
    flood(from);
  } else if (from >= 0) {
    // Neighbours that are still connected end up in the first one's patch. A tile that starts a
    // flood keeps parent -1, which is where NextStep stops.
    for (int nb : m_Tiles[static_cast<size_t>(from)].neighbours)
      if (nb >= 0 && Standing(nb)) flood(nb);
  }
  // Nothing stands underfoot or next to it, so the nearest standing tile of the floor becomes the
  // start. If there is none, the target is dropped and Update stands still.
  if (patches == 0) {
    const engine::Vector3 at = m_Player->GetTransform().Position();
    const int nearest = NearestStanding(at, floor);
    if (nearest < 0) {
      m_Target = -1;
      return;
    }
    flood(nearest);
  }
  int bestPatch = 0;
  for (int p = 1; p < patches; ++p)
    if (m_PatchSize[static_cast<size_t>(p)] > m_PatchSize[static_cast<size_t>(bestPatch)]) bestPatch = p;
  engine::Vector3 middle;
  for (int i : m_Queue)
    if (m_Patch[static_cast<size_t>(i)] == bestPatch) middle += m_Tiles[static_cast<size_t>(i)].position;
  // The seed is counted in its own patch, so the divisor is at least 1.
  middle = middle / static_cast<float>(m_PatchSize[static_cast<size_t>(bestPatch)]);
  // One point of destroyCount (capped at 4) weighs as much as 4 m: count 3 at 2 m from the middle
  // scores 6 - 1 = 5 and beats count 4 at 8 m with 8 - 4 = 4.
  auto score = [&](int i) {
    const HexoBlock* b = m_Tiles[static_cast<size_t>(i)].block.Get();
    return 2.0f * static_cast<float>(std::min(b->destroyCount, 4)) - 0.5f * FlatDistance(m_Tiles[static_cast<size_t>(i)].position, middle);
  };
  int best = -1;
  float bestScore = -std::numeric_limits<float>::infinity();
  for (int i : m_Queue) {
    if (m_Patch[static_cast<size_t>(i)] != bestPatch) continue;
    const float s = score(i);
    if (s > bestScore) {
      bestScore = s;
      best = i;
    }
  }
  // Keep the tile already chosen while it is about as good: no dithering between two.
  if (m_Target >= 0 && m_Target != best && m_Patch[static_cast<size_t>(m_Target)] == bestPatch &&
      score(m_Target) >= bestScore - 1.0f)
    best = m_Target;
  // An earlier target that is falling or on another floor was not reached by this plan, so its
  // patch is -1 and it cannot have been kept.
  m_Target = best;
}

engine::Vector3 HexoAutoplay::NextStep(const engine::Vector3& at) const {
  // Back along the links from the target to the tile after the one underfoot.
  const int floor = m_Tiles[static_cast<size_t>(m_Target)].floor;
  const int under = TileUnder(at, floor);
  int cur = m_Target;
  // For links under -> A -> B -> target this stops at A. If the target is the start tile itself,
  // or the tile underfoot is not on the chain, it stops at the tile without a parent.
  while (m_Parent[static_cast<size_t>(cur)] >= 0 && m_Parent[static_cast<size_t>(cur)] != under)
    cur = m_Parent[static_cast<size_t>(cur)];
  return m_Tiles[static_cast<size_t>(cur)].position;
}

void HexoAutoplay::Update() {
  if (!enabled) return;
  if (!m_Player) m_Player = engine::FindObjectOfType<Character::PlayerController>();
  if (!m_Player) return;
  AcceptRevival();
  // Like a person, it waits for the countdown to free the sticks.
  if (!HudTakesInput()) return;
  if (m_Tiles.empty()) return;
  const engine::Vector3 at = m_Player->GetTransform().Position();
  const int floor = FloorUnder(at);
  if (floor < 0) {
    Steer({});
    return;
  }
  // Planned anew on each frame of play, since tiles can start to fall at any moment.
  Plan(TileUnder(at, floor), floor);
  if (m_Target < 0) {
    Steer({});
    return;
  }
  const engine::Vector3 goal = NextStep(at);
  // Only the target brings the player to rest; tiles on the way are steered at without an arrival
  // check.
  const bool last = FlatDistance(goal, m_Tiles[static_cast<size_t>(m_Target)].position) < 0.01f;
  if (last && FlatDistance(goal, at) < arriveDistance) Steer({});
  else Steer(goal - at);
}

void HexoAutoplay::AcceptRevival() {
  // The offer stops the game clock; only then is the panel looked for.
  const bool paused = engine::Engine::Current().GetClock().TimeScale() == 0.0f;
  UI::GameUI* ui = paused ? UI::GameUI::Instance() : nullptr;
  UI::ResurrectionPanel* panel = ui ? ui->GetPanel<UI::ResurrectionPanel>() : nullptr;
  const bool open = panel && panel->GetGameObject().ActiveInHierarchy();
  // Accepts once per opening: the flag blocks repeats while the panel stays up and clears once it
  // is closed or the clock runs again.
  if (open && !m_PanelWasOpen) panel->agreeEvent.Invoke();
  m_PanelWasOpen = open;
}

void HexoAutoplay::Steer(const engine::Vector3& worldDirection) { SteerAlongView(m_Player.Get(), worldDirection); }

}  // namespace Quillmarch::Autoplay
