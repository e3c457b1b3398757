#pragma once
// Named layers (0..31) and layer masks. The first eight follow common engines; the
// rest are the game's. Physics keeps its collision matrix by these indices.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::Layers {

inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Ground = 8;
inline constexpr int Wall = 9;
inline constexpr int Player = 10;
inline constexpr int Character = 11;
inline constexpr int Obstacle = 12;
inline constexpr int Trigger = 13;
inline constexpr int Pea = 14;

/// Index of a layer name, or -1.
int NameToLayer(std::string_view name);
/// Name of a layer index, or "" when unnamed.
std::string LayerToName(int layer);
/// Mask of the named layers; unknown names are ignored.
uint32_t GetMask(std::initializer_list<std::string_view> names);
inline constexpr uint32_t Everything = 0xffffffffu;

}  // namespace engine::Layers
