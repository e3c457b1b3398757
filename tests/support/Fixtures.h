#pragma once
// Small input files kept under tests/fixtures, each showing one broken input.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qmtest {

inline std::filesystem::path FixturePath(const std::string& relPath) {
  return std::filesystem::path(QM_SOURCE_DIR) / "tests" / "fixtures" / relPath;
}

/// The bytes of tests/fixtures/<relPath>; empty when the file is missing.
inline std::string Fixture(const std::string& relPath) {
  std::ifstream in(FixturePath(relPath), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace qmtest
