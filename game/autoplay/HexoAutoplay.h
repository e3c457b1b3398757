#pragma once
// A computer player for the hexagon arena, placed in the arena's scene and idle unless
// autoplay is switched on (--autoplay). It steers through the input system as a person on
// the stick would: it finds the floor it stands on, splits that floor's standing tiles
// into patches (tiles touching each other), and walks, tile by tile and never over a hole,
// to the healthiest tile near the middle of the largest patch it can reach; it leaves a
// tile as soon as the tile starts to fall and accepts every revival offer.
//
// Everything it needs is laid out when it starts (tiles, their neighbours, work lists),
// so its frames allocate nothing.
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Quillmarch::Character {
class PlayerController;
}
namespace Quillmarch::Environment::Hexo {
class HexoBlock;
}

namespace Quillmarch::Autoplay {

class HexoAutoplay final : public engine::Component {
 public:
  /// Switched on by the command line; off in tests unless a test turns it on.
  static inline bool enabled = false;

  /// Centre distance (metres) up to which two tiles of a floor touch.
  float neighbourDistance = 2.0f;
  /// Distance (metres) from a tile's centre at which the player counts as arrived.
  float arriveDistance = 0.35f;

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  /// Index of the tile the player is making for, or -1 (tests).
  int TargetTile() const { return m_Target; }
  /// World position of tile `i` (tests).
  engine::Vector3 TilePosition(int i) const { return m_Tiles[static_cast<size_t>(i)].position; }

 private:
  struct Tile {
    engine::Ref<Environment::Hexo::HexoBlock> block;
    engine::Vector3 position;
    int floor = 0;
    int neighbours[6] = {-1, -1, -1, -1, -1, -1};
  };
  void Collect();
  bool Standing(int i) const;
  int FloorUnder(const engine::Vector3& at) const;
  int TileUnder(const engine::Vector3& at, int floor) const;
  int NearestStanding(const engine::Vector3& at, int floor) const;
  void Plan(int from, int floor);
  engine::Vector3 NextStep(const engine::Vector3& at) const;
  void Steer(const engine::Vector3& worldDirection);
  void AcceptRevival();

  engine::Ref<Character::PlayerController> m_Player;
  std::vector<Tile> m_Tiles;
  std::vector<float> m_FloorHeights;  // top of each floor's tiles, highest first
  // Work lists, sized once: patch id per tile, breadth-first queue, parent links, patch sizes.
  std::vector<int> m_Patch, m_Queue, m_Parent, m_PatchSize;
  int m_Target = -1;
  bool m_PanelWasOpen = false;
};

}  // namespace Quillmarch::Autoplay
