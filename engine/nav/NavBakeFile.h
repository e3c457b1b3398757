#pragma once
// Baked navmesh tiles kept on disk between runs, so a level's first load in a new run takes
// its tile from the last run instead of baking again. A file is used only for exactly the
// input it was baked from: it holds the whole input (the bake's format number, every
// setting and the full geometry) and is taken only when all of it matches byte for byte;
// the tile's own bytes carry a checksum, so a damaged file is baked over, never loaded.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class NavGeometry;
struct NavMeshBuildSettings;

namespace NavBakeFile {

struct Tile {
  std::vector<unsigned char> data;
  int polys = 0;
};

/// Everything a bake depends on, as bytes: `format` (raised with any change to how the bake
/// is done), the settings and the geometry.
std::vector<unsigned char> Key(uint32_t format, const NavGeometry& geometry, const NavMeshBuildSettings& settings);
/// The file for a key's hash inside `dir`.
std::filesystem::path PathFor(const std::filesystem::path& dir, uint64_t hash);
/// The tile kept for `key` at `path`; nothing when there is no file, or it was baked from
/// other input, or it is damaged.
std::optional<Tile> Read(const std::filesystem::path& path, const std::vector<unsigned char>& key);
/// Keeps a tile for `key` at `path` (written aside, then moved into place, so that a reader
/// never sees half a file), and removes the oldest tiles of its folder past `keep`, so a
/// level whose geometry differs at every load cannot fill the disk. Returns an empty
/// string, or what went wrong.
std::string Write(const std::filesystem::path& path, const std::vector<unsigned char>& key, const Tile& tile, size_t keep = 64);

}  // namespace NavBakeFile
}  // namespace engine
