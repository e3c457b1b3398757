#pragma once
// Shared set-up of the fuzz targets: a private copy of the shipped assets on a memory
// file system (so a reader finds the files the input refers to, and the input can be
// written where the game would look for it), a quiet log, and one file write per input.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/io/Resources.h"

namespace qmfuzz {

inline std::filesystem::path& AssetRoot() {
  static std::filesystem::path root;
  return root;
}

/// Copies the shipped assets (the source tree's, or $QM_ASSETS) to a folder of this
/// process and makes it the resource root. Called once from LLVMFuzzerInitialize.
inline void InitAssets() {
  namespace fs = std::filesystem;
  setenv("QM_QUIET_LOG", "1", 1);
  const char* from = std::getenv("QM_ASSETS");
  const fs::path source = from && *from ? fs::path(from) : fs::path(QM_SOURCE_DIR) / "assets";
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  AssetRoot() = base / ("qm-fuzz-" + std::to_string(::getpid()));
  fs::remove_all(AssetRoot());
  fs::create_directories(AssetRoot());
  fs::copy(source, AssetRoot(), fs::copy_options::recursive);
  engine::Resources::SetRoot(AssetRoot());
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(AssetRoot(), ignored);
  });
}

/// Writes the input as the resource file `relPath` (with its extension) and returns its path.
inline std::filesystem::path WriteAsset(const std::string& relPath, const uint8_t* data, size_t size) {
  const std::filesystem::path file = AssetRoot() / relPath;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return file;
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace qmfuzz
