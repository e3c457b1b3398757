#pragma once
// Tests that write fixture files of their own move the resource root to a temporary
// folder; these helpers bring the game's real catalogues, tables and templates along.
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>

namespace qmtest {

inline std::filesystem::path RealAssetRoot() { return std::filesystem::path(QM_SOURCE_DIR) / "assets"; }

inline std::string ReadRealAsset(const std::string& relPath) {
  std::ifstream in(RealAssetRoot() / relPath, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// Copies every file of the named asset folders through `write` (the fixture's WriteAsset).
inline void CopyRealAssets(std::initializer_list<const char*> folders,
                           const std::function<void(const std::string&, const std::string&)>& write) {
  namespace fs = std::filesystem;
  for (const char* folder : folders) {
    const fs::path dir = RealAssetRoot() / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      const std::string rel = fs::relative(e.path(), RealAssetRoot()).generic_string();
      write(rel, ReadRealAsset(rel));
    }
  }
}

}  // namespace qmtest
