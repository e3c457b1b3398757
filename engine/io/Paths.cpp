/*
 * Picks the folders for the player's files and makes sure they exist. The four getters differ in
 * the arguments they give to Made, which takes the override from SetDataDir or else asks the
 * environment, creates the folder and checks it. The choice is made afresh on each call, so
 * SetDataDir affects the calls after it.
 */
#include "engine/io/Paths.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include <fmt/core.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path& DataDirOverride() {
  static fs::path dir;
  return dir;
}

struct Place {
  const char* variable;  // XDG_..._HOME
  const char* fallback;  // under $HOME when the variable does not count
  const char* what;      // for messages
};
constexpr Place kData{"XDG_DATA_HOME", ".local/share", "data"};
constexpr Place kConfig{"XDG_CONFIG_HOME", ".config", "config"};
constexpr Place kState{"XDG_STATE_HOME", ".local/state", "state"};
constexpr Place kCache{"XDG_CACHE_HOME", ".cache", "cache"};

// With HOME=/h and no valid XDG_CACHE_HOME, kCache gives /h/.cache/quillmarch.
fs::path FromEnvironment(const Place& place) {
  // The XDG rules say a relative path in the variable is invalid and must be ignored.
  if (const char* xdg = std::getenv(place.variable); xdg != nullptr && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "quillmarch";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return fs::path(home) / place.fallback / "quillmarch";
  }
  throw std::runtime_error(fmt::format("Paths: neither {} nor HOME is set; pass --data-dir", place.variable));
}

fs::path Made(const Place& place, const char* underOverride = nullptr) {
  fs::path dir = DataDirOverride().empty() ? FromEnvironment(place) : DataDirOverride();
  // Keeps the cache apart, as all the getters share one folder under an override: with /d the
  // cache goes to /d/cache.
  if (underOverride && !DataDirOverride().empty()) dir /= underOverride;
  std::error_code error;
  fs::create_directories(dir, error);
  std::error_code statError;
  // The folder's presence decides, not the error from creating it; that error then just explains
  // the failure.
  if (!fs::is_directory(dir, statError)) {
    throw std::runtime_error(fmt::format("Paths: cannot create {} folder '{}': {}", place.what, dir.string(),
                                         error ? error.message() : "a file of that name is in the way"));
  }
  return dir;
}

// Moves `from` to `to` (which does not exist); across file systems by copy, then removal.
std::error_code Move(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  // Success ends here, and so does any failure other than crossing file systems, the one case a
  // copy can get round.
  if (!error || error != std::errc::cross_device_link) return error;
  error.clear();
  fs::copy_file(from, to, error);
  if (error) {
    std::error_code ignored;
    fs::remove(to, ignored);  // a partial copy must not pass for the file
    return error;
  }
  fs::remove(from, error);
  return {};  // copied: a leftover original loses nothing
}

}  // namespace

fs::path Paths::DataDir() { return Made(kData); }
fs::path Paths::ConfigDir() { return Made(kConfig); }
fs::path Paths::StateDir() { return Made(kState); }
fs::path Paths::CacheDir() { return Made(kCache, "cache"); }

void Paths::SetDataDir(const fs::path& dir) { DataDirOverride() = dir; }

std::vector<std::string> Paths::MoveOldFiles() {
  std::vector<std::string> lines;
  if (!DataDirOverride().empty()) return lines;
  const fs::path data = DataDir();
  // Building this list creates both target folders, so one that cannot be made throws before
  // anything has moved.
  const std::pair<const char*, fs::path> files[] = {{"config.json", ConfigDir()}, {"quillmarch.log", StateDir()}};
  for (const auto& [name, dir] : files) {
    const fs::path from = data / name;
    const fs::path to = dir / name;
    std::error_code error;
    // If both variables name the same folder, from and to are one file, and the test for an
    // existing target would report it as kept on every call.
    if (!fs::is_regular_file(from, error) || fs::equivalent(data, dir, error)) continue;
    if (fs::exists(to, error)) {
      lines.push_back(fmt::format("kept {} where it is: {} already exists", from.string(), to.string()));
      continue;
    }
    if (std::error_code moveError = Move(from, to))
      lines.push_back(fmt::format("could not move {} to {}: {}", from.string(), to.string(), moveError.message()));
    else
      lines.push_back(fmt::format("moved {} to {}", from.string(), to.string()));
  }
  return lines;
}

}  // namespace engine
