#include "engine/io/Paths.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/io/ScopedEnv.h"
#include "engine/io/TempDir.h"

namespace engine {
namespace {

using test::ScopedEnv;
using test::TempDir;
namespace fs = std::filesystem;

class PathsTest : public testing::Test {
protected:
  void TearDown() override { Paths::Reset(); }
  TempDir m_Dir;
};

TEST_F(PathsTest, DataDirFollowsTheOptionThenXdgThenHomeAndIsCreated) {
  struct Case {
    const char* Name;
    std::optional<std::string> Option;  // relative to the temp folder
    std::optional<std::string> Xdg;     // as set, except that an absolute one is under the temp folder
    std::optional<std::string> Home;
    std::string Expected;
  };
  const Case cases[] = {
      {"option wins", "cli/data", "/xdg", "/home", "cli/data"},
      {"xdg", std::nullopt, "/xdg", "/home", "xdg/quillmarch"},
      {"relative xdg is ignored", std::nullopt, "relative", "/home", "home/.local/share/quillmarch"},
      {"empty xdg is ignored", std::nullopt, "", "/home", "home/.local/share/quillmarch"},
      {"home", std::nullopt, std::nullopt, "/home", "home/.local/share/quillmarch"},
  };
  const auto underTemp = [this](const std::optional<std::string>& value) -> std::optional<std::string> {
    if (!value || !fs::path(*value).is_absolute()) return value;
    return (m_Dir.Path() / value->substr(1)).string();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ScopedEnv xdg("XDG_DATA_HOME", underTemp(c.Xdg));
    ScopedEnv home("HOME", underTemp(c.Home));
    Paths::SetDataDir(c.Option ? m_Dir.Path() / *c.Option : fs::path());
    const fs::path dir = Paths::DataDir();
    EXPECT_EQ(dir, m_Dir.Path() / c.Expected);
    EXPECT_TRUE(fs::is_directory(dir));
  }
}

TEST_F(PathsTest, DataDirThatCannotBeMadeIsReportedByName) {
  const fs::path blocker = m_Dir.Write("taken", "a file, not a folder");
  Paths::SetDataDir(blocker);
  EXPECT_THROW(
      {
        try {
          Paths::DataDir();
        } catch (const std::runtime_error& error) {
          EXPECT_NE(std::string(error.what()).find(blocker.string()), std::string::npos) << error.what();
          throw;
        }
      },
      std::runtime_error);

  Paths::Reset();
  ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  ScopedEnv home("HOME", std::nullopt);
  EXPECT_THROW(Paths::DataDir(), std::runtime_error);
}

}  // namespace
}  // namespace engine
