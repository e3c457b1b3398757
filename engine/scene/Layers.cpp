/*
 * Translates layer names to indices and back through one fixed table of 32 slots, and folds
 * several names into a bit mask. The table order must match the index constants in Layers.h.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace engine::Layers {

namespace {
const std::array<const char*, 32>& Names() {
  static const std::array<const char*, 32> names = {
      "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
      "Ground",  "Wall",          "Player",         "Character", "Obstacle", "Trigger", "Pea", "",
      "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""};
  return names;
}
}  // namespace

int NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  const auto& n = Names();
  for (int i = 0; i < 32; ++i)
    if (name == n[i]) return i;
  return -1;
}

std::string LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return "";
  return Names()[layer];
}

uint32_t GetMask(std::initializer_list<std::string_view> names) {
  uint32_t m = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // The index becomes a bit position: {"Ground", "Wall"} gives 1<<8 | 1<<9 = 0x300.
    if (l >= 0) m |= 1u << l;
  }
  return m;
}

}  // namespace engine::Layers
