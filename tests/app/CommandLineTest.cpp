// The game's command line, run as a player would: every bad option gets a message and
// exit code 2, a scene that cannot be loaded exit code 1, before any window opens.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Binary = fs::read_symlink("/proc/self/exe").parent_path() / "quillmarch";
    if (!fs::exists(m_Binary)) GTEST_SKIP() << "no game binary beside the tests";
    m_Dir = fs::temp_directory_path() / ("qm-cli-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir / "data");
  }
  void TearDown() override { fs::remove_all(m_Dir); }

  // Runs the game headless with `args` (each quoted for the shell) on a data folder of its own.
  RunResult Run(const std::vector<std::string>& args, const std::string& env = "") {
    std::string cmd = env + " QM_QUIET_LOG= '" + m_Binary.string() + "'";
    bool dataDir = false;
    for (const auto& a : args) {
      cmd += " '" + a + "'";
      dataDir = dataDir || a == "--data-dir";
    }
    if (!dataDir) cmd += " --data-dir '" + (m_Dir / "data").string() + "'";
    cmd += " 2>&1";
    RunResult r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

  fs::path m_Binary;
  fs::path m_Dir;
};

TEST_F(CommandLineTest, BadOptionsAreRefusedWithAMessageAndExitCodeTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--scene", "Nope"}, "\"Nope\" is not a scene; scenes: "},
      {{"--scene", "../../etc/passwd"}, "is not a scene; scenes: "},
      {{"--scene", "health"}, "the start-up notice always comes first"},
      {{"--frame-time", "nan"}, "expects seconds per frame"},
      {{"--frame-time", "1e-300"}, "expects seconds per frame"},
      {{"--frame-time", "1e300"}, "expects seconds per frame"},
      {{"--frames", "-1"}, "expects a whole number of frames from 0 to 100000000"},
      {{"--window", "00x00"}, "outside the window sizes"},
      {{"--window", "99999x99999"}, "outside the window sizes"},
      {{"--window", "wide"}, "expects WIDTHxHEIGHT"},
      {{"--seed", "18446744073709551616"}, "expects a whole number from 0 to 18446744073709551615"},
      {{"--seed", "-1"}, "expects a whole number from 0 to 18446744073709551615"},
      {{"--data-dir", ""}, "an empty name is not one"},
      {{"--headless", "--screenshot", "shot.png"}, "needs --frames N"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += " [" + a + "]";
    SCOPED_TRACE(shown);
    RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_LT(r.output.size(), 600u) << "a short message, not a dump";
  }
  // The list of scenes comes from the files: every scene but the notice is offered.
  RunResult r = Run({"--scene", "Nope"});
  for (const char* scene : {"MainMenu", "Gallery", "UIGallery"}) EXPECT_NE(r.output.find(scene), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("health,"), std::string::npos) << r.output;
}

TEST_F(CommandLineTest, ASceneThatCannotBeLoadedEndsTheRunWithExitCodeOneNamingTheFile) {
  // A copy of the game's assets with scenes of our own beside the real ones.
  const fs::path assets = m_Dir / "assets";
  fs::copy(fs::path(QM_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  std::ofstream(assets / "Scenes" / "Empty.json") << "";
  std::ofstream(assets / "Scenes" / "NotJson.json") << "objects: none";
  std::ofstream(assets / "Scenes" / "Unknown.json") << R"({"objects":[{"name":"Gate","components":[{"type":"NoSuchPart"}]}]})";
  const std::string env = "QM_ASSETS='" + assets.string() + "'";
  struct Case {
    const char* scene;
    std::string message;
  };
  for (const Case& c : {Case{"Empty", "Scenes/Empty.json: the file is empty"}, Case{"NotJson", "Scenes/NotJson.json: line 1: malformed"},
                        Case{"Unknown", "unknown component type \"NoSuchPart\""}}) {
    SCOPED_TRACE(c.scene);
    RunResult r = Run({"--headless", "--frames", "600", "--scene", c.scene}, env);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  RunResult ok = Run({"--headless", "--frames", "240", "--scene", "Gallery"}, env);
  EXPECT_EQ(ok.exitCode, 0) << ok.output;
  // Each run starts its part of the log with a header: version, options, data folder.
  std::ifstream logFile(m_Dir / "data" / "quillmarch.log");
  std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("Z [info] quillmarch " QM_TEST_VERSION " started; options: --headless --frames 240 --scene Gallery --data-dir "),
            std::string::npos)
      << log.substr(0, 400);
  EXPECT_NE(log.find("; data folder " + (m_Dir / "data").string()), std::string::npos);
}

// A level named on the command line is a one-game match the computer player plays to its
// results, printing its two lines, and then the run ends by itself.
TEST_F(CommandLineTest, AutoplayPlaysAPeaLevelToItsResultsAndEndsTheRun) {
  RunResult r = Run({"--autoplay", "--headless", "--frame-time", "0.0166667", "--seed", "1", "--scene", "Pac_Sand"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::regex game(R"((^|\n)autoplay level=Pac_Sand outcome=qualified count=\d+ target=30 seconds=\d+\.\d\d\n)");
  EXPECT_TRUE(std::regex_search(r.output, game)) << r.output;
  EXPECT_NE(r.output.find("\nmatch games=Pac_Sand outcome=won stars=200\n"), std::string::npos) << r.output;
  EXPECT_EQ(Run({"--autoplay", "--matches", "0"}).exitCode, 2);
}

}  // namespace
