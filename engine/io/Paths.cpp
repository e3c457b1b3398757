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

fs::path FromEnvironment() {
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "quillmarch";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return fs::path(home) / ".local" / "share" / "quillmarch";
  }
  throw std::runtime_error("Paths::DataDir: neither XDG_DATA_HOME nor HOME is set; pass --data-dir");
}

}  // namespace

fs::path Paths::DataDir() {
  const fs::path dir = DataDirOverride().empty() ? FromEnvironment() : DataDirOverride();
  std::error_code error;
  fs::create_directories(dir, error);
  std::error_code statError;
  if (!fs::is_directory(dir, statError)) {
    throw std::runtime_error(fmt::format("Paths::DataDir: cannot create data folder '{}': {}", dir.string(),
                                         error ? error.message() : "a file of that name is in the way"));
  }
  return dir;
}

void Paths::SetDataDir(const fs::path& dir) { DataDirOverride() = dir; }

}  // namespace engine
