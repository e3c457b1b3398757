/*
 * Stores a baked tile in one file and takes it back only for the same input. Key turns the format
 * number, settings and geometry into bytes, and PathFor names the file after a hash. The hash only
 * finds the file: Read still compares the whole stored key. Write lays out the magic, key size,
 * key, polygon count, data size, checksum and data, and Read must take them in that same order.
 */
#include "engine/nav/NavBakeFile.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "fmt/format.h"

namespace engine::NavBakeFile {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'Q', 'M', 'N', 'A', 'V', 'B', 'K', '1'};
// 256 MiB. Read checks this before it sizes its buffer, so an oversized file costs no memory.
constexpr uint64_t kMaxFile = 256ull << 20;

// The early return matters because an empty vector may hand out a null pointer, which memcpy must
// not get even for zero bytes.
void PutBytes(std::vector<unsigned char>& out, const void* data, size_t n) {
  if (n == 0) return;
  const size_t at = out.size();
  out.resize(at + n);
  std::memcpy(out.data() + at, data, n);
}

// Copies the value's memory as it is, in the machine's own byte order, so T must be a plain type
// without pointers or padding.
template <class T>
void Put(std::vector<unsigned char>& out, const T& v) {
  PutBytes(out, &v, sizeof(T));
}

uint64_t Checksum(const unsigned char* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Reads the fields of a file in order; any read past the end fails the whole file.
struct Reader {
  // Held by reference, so the vector must outlive the reader and the pointers Take returns into
  // it.
  const std::vector<unsigned char>& bytes;
  size_t at = 0;
  bool ok = true;
  template <class T>
  T Get() {
    T v{};
    if (!ok || bytes.size() - at < sizeof(T)) {
      // Failure sticks: later reads give zeros too, so Read can fetch several fields in a row and
      // check once at the end.
      ok = false;
      return v;
    }
    std::memcpy(&v, bytes.data() + at, sizeof(T));
    at += sizeof(T);
    return v;
  }
  const unsigned char* Take(uint64_t n) {
    // Compares with the bytes left rather than testing `at + n`, which could wrap round for a huge
    // n read from a damaged file. `at` never passes the end, so the subtraction cannot wrap.
    if (!ok || bytes.size() - at < n) {
      ok = false;
      return nullptr;
    }
    const unsigned char* p = bytes.data() + at;
    at += static_cast<size_t>(n);
    return p;
  }
};

}  // namespace

std::vector<unsigned char> Key(uint32_t format, const NavGeometry& g, const NavMeshBuildSettings& s) {
  std::vector<unsigned char> key;
  key.reserve(64 + g.vertices.size() * sizeof(float) + g.triangles.size() * sizeof(int) + g.walkable.size());
  Put(key, format);
  // Floats go in one by one as bits, so the smallest change to a setting gives another key.
  for (float v : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight}) Put(key, v);
  Put(key, s.walkableLayers);
  // The counts come before the arrays, so two geometries cannot give the same bytes by splitting
  // them differently between the arrays.
  Put(key, static_cast<uint64_t>(g.vertices.size()));
  Put(key, static_cast<uint64_t>(g.triangles.size()));
  Put(key, static_cast<uint64_t>(g.walkable.size()));
  PutBytes(key, g.vertices.data(), g.vertices.size() * sizeof(float));
  PutBytes(key, g.triangles.data(), g.triangles.size() * sizeof(int));
  PutBytes(key, g.walkable.data(), g.walkable.size());
  return key;
}

// Sixteen hex digits with leading zeros: hash 255 gives 00000000000000ff.navtile. Write's clean-up
// looks for this extension, so the two must change together.
fs::path PathFor(const fs::path& dir, uint64_t hash) { return dir / fmt::format("{:016x}.navtile", hash); }

std::optional<Tile> Read(const fs::path& path, const std::vector<unsigned char>& key) {
  std::error_code error;
  const uint64_t size = fs::file_size(path, error);
  if (error || size > kMaxFile) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return std::nullopt;
  Reader r{bytes};
  const unsigned char* magic = r.Take(sizeof(kMagic));
  if (!magic || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0) return std::nullopt;
  const uint64_t keySize = r.Get<uint64_t>();
  if (!r.ok || keySize != key.size()) return std::nullopt;
  const unsigned char* storedKey = r.Take(keySize);
  if (!storedKey || std::memcmp(storedKey, key.data(), key.size()) != 0) return std::nullopt;
  Tile tile;
  tile.polys = r.Get<int32_t>();
  const uint64_t dataSize = r.Get<uint64_t>();
  const uint64_t sum = r.Get<uint64_t>();
  const unsigned char* data = r.Take(dataSize);
  // Take returns null if any earlier field failed, so this one test covers the three reads above.
  // Bytes left over after the data also reject the file.
  if (!data || r.at != bytes.size() || tile.polys <= 0 || dataSize == 0 || Checksum(data, dataSize) != sum) return std::nullopt;
  tile.data.assign(data, data + dataSize);
  return tile;
}

std::string Write(const fs::path& path, const std::vector<unsigned char>& key, const Tile& tile, size_t keep) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  if (error) return fmt::format("cannot create the folder: {}", error.message());
  std::vector<unsigned char> bytes;
  PutBytes(bytes, kMagic, sizeof(kMagic));
  Put(bytes, static_cast<uint64_t>(key.size()));
  PutBytes(bytes, key.data(), key.size());
  Put(bytes, static_cast<int32_t>(tile.polys));
  Put(bytes, static_cast<uint64_t>(tile.data.size()));
  Put(bytes, Checksum(tile.data.data(), tile.data.size()));
  PutBytes(bytes, tile.data.data(), tile.data.size());
  // Written aside under a name of this process's own, then moved over the old file at once.
  fs::path aside = path;
  // The name ends in .part, so the clean-up below, which picks by the last extension, does not
  // count it as a tile.
  aside += fmt::format(".{}.part", static_cast<long>(::getpid()));
  {
    // The inner block closes the stream before the file is renamed.
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
        !out.flush()) {
      fs::remove(aside, error);
      return "cannot write the file";
    }
  }
  fs::rename(aside, path, error);
  if (error) {
    std::error_code ignored;
    fs::remove(aside, ignored);
    return fmt::format("cannot move the file into place: {}", error.message());
  }
  // The oldest tiles past `keep` go (the one just written is the newest).
  std::vector<std::pair<fs::file_time_type, fs::path>> tiles;
  for (fs::directory_iterator it(path.parent_path(), error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == ".navtile") {
      std::error_code timeError;
      const fs::file_time_type when = it->last_write_time(timeError);
      if (!timeError) tiles.emplace_back(when, it->path());
    }
  if (tiles.size() > keep) {
    std::sort(tiles.begin(), tiles.end());
    // Sorted oldest first: with 66 tiles and keep = 64, indices 0 and 1 go. The path test spares
    // the new tile even when file times tie. A failed removal is not reported, since the tile is
    // already in place.
    for (size_t i = 0; i + keep < tiles.size(); ++i)
      if (tiles[i].second != path) fs::remove(tiles[i].second, error);
  }
  return {};
}

}  // namespace engine::NavBakeFile
