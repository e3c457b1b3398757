// Readability: no label of any template or scene is smaller than 24 canvas units at the
// reference resolution (1920 x 1080), and the HUD's shrink-to-fit stops there too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "nlohmann/json.hpp"

namespace {

constexpr double kSmallest = 24.0;

// Depth-first search that collects labels below the limit in `small`. Each object with a string
// "name" extends the path handed to its children, so an entry reads like file/Panel/Title: 20.
void Walk(const nlohmann::json& j, const std::string& path, std::vector<std::string>& small) {
  if (j.is_object()) {
    std::string here = path;
    if (auto name = j.find("name"); name != j.end() && name->is_string()) here += "/" + name->get<std::string>();
    // The comparison is strict: 24 passes and 23.5 is recorded. A "fontSize" that isn't a number
    // is skipped here, though the walk still goes into it.
    if (auto size = j.find("fontSize"); size != j.end() && size->is_number() && size->get<double>() < kSmallest)
      small.push_back(here + ": " + size->dump());
    for (const auto& [key, value] : j.items()) Walk(value, here, small);
  } else if (j.is_array()) {
    for (const auto& value : j) Walk(value, path, small);
  }
}

TEST(TextSizeTest, NoTemplateOrSceneDrawsTextBelowTheSmallestReadableSize) {
  std::vector<std::string> small;
  int files = 0;
  for (const char* folder : {"assets/UI", "assets/Scenes"}) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(QM_SOURCE_DIR) / folder)) {
      if (e.path().extension() != ".json") continue;
      ++files;
      std::ifstream f(e.path());
      Walk(nlohmann::json::parse(f), e.path().lexically_relative(QM_SOURCE_DIR).string(), small);
    }
  }
  // Without this floor the test would pass on folders holding no JSON at all, having checked
  // nothing.
  EXPECT_GT(files, 10);
  for (const std::string& s : small) ADD_FAILURE() << s;
}

}  // namespace
