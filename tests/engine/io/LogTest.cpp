/*
 * Drives Log through its three level functions and checks what arrives in a log file under a
 * temporary folder, in sinks and on stderr. A file line carries a 25-character timestamp that
 * Unstamped cuts off before comparing, a sink gets the level and the bare message, and LogCapture
 * gives tagged lines. Log's file and sinks are static state, so the fixture resets them after each
 * test.
 */
#include "engine/io/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/io/LogCapture.h"
#include "engine/io/ScopedEnv.h"
#include "engine/io/TempDir.h"

namespace engine {
namespace {

using test::ScopedEnv;
using test::TempDir;

class LogTest : public testing::Test {
protected:
  void TearDown() override { Log::Reset(); }

  // Lasts through the test body and TearDown. A test that needs another value nests its own
  // ScopedEnv, which puts this "1" back when it ends.
  ScopedEnv m_Quiet{"QM_QUIET_LOG", "1"};
  TempDir m_Dir;
};

// The file's text without the timestamp each line starts with; a line without one fails.
std::string Unstamped(const std::string& text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline ends at the last character. For "abc" end becomes 2, the
    // length 2 - 0 + 1 takes all three, and start becomes 3, which ends the loop.
    if (end == std::string::npos) end = text.size() - 1;
    const std::string line = text.substr(start, end - start + 1);
    // "2026-01-31T12:00:00.250Z " is 25 characters.
    const bool stamped = line.size() > 25 && line[4] == '-' && line[10] == 'T' && line[19] == '.' && line[23] == 'Z' && line[24] == ' ';
    EXPECT_TRUE(stamped) << "no timestamp: " << line;
    // An unstamped line is kept whole, so the caller's comparison also shows the offending text.
    out += stamped ? line.substr(25) : line;
    start = end + 1;
  }
  return out;
}

using Received = std::vector<std::pair<LogLevel, std::string>>;

// The sink holds a reference, so received must live until the sink is removed or Log is reset. The
// message is copied into a string, because the view need not outlive the call.
int RecordInto(Received& received) {
  return Log::AddSink([&received](LogLevel level, std::string_view message) { received.emplace_back(level, message); });
}

TEST_F(LogTest, EachLevelReachesFileAndSinksWithItsTag) {
  struct Case {
    LogLevel Level;
    void (*WriteLine)(std::string_view);
    const char* FileLine;
  };
  const Case cases[] = {
      {LogLevel::Info, &Log::Info, "[info] hello\n"},
      {LogLevel::Warning, &Log::Warning, "[warning] hello\n"},
      {LogLevel::Error, &Log::Error, "[error] hello\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Log::LevelName(c.Level));
    // Neither "logs" nor the level's folder is made here, so OpenFile has to create both.
    const auto file = m_Dir.Path() / "logs" / std::string(Log::LevelName(c.Level)) / "game.log";
    ASSERT_TRUE(Log::OpenFile(file));
    Received received;
    const int sink = RecordInto(received);
    c.WriteLine("hello");
    Log::RemoveSink(sink);
    Log::CloseFile();
    EXPECT_EQ(Unstamped(TempDir::Read(file)), c.FileLine);
    EXPECT_EQ(received, (Received{{c.Level, "hello"}}));
  }
}

TEST_F(LogTest, FormatsArgumentsButTakesAPlainStringAsIs) {
  LogCapture capture;
  Log::Info("{} of {}", 3, "five");
  // With a single argument the string is text and not a format, so braces in it need no escaping.
  Log::Warning("literal {braces} stay");
  Log::Error(std::string("a runtime {} string"));
  EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"[info] 3 of five", "[warning] literal {braces} stay",
                                                       "[error] a runtime {} string"}));
}

TEST_F(LogTest, FileAppendsAcrossOpensAndGetsNothingAfterReset) {
  const auto file = m_Dir.Path() / "game.log";
  ASSERT_TRUE(Log::OpenFile(file));
  Log::Info("first");
  Log::Reset();
  Log::Info("while closed");
  ASSERT_TRUE(Log::OpenFile(file));
  Log::Info("second");
  // The file is still open when it is read, so each line must be written out by the time Info
  // returns.
  EXPECT_EQ(Unstamped(TempDir::Read(file)), "[info] first\n[info] second\n");
}

TEST_F(LogTest, FileThatCannotBeOpenedIsReportedByName) {
  // A plain file used as a parent folder makes the open fail whatever rights the user has.
  const auto blocker = m_Dir.Write("not-a-folder", "x");
  LogCapture capture;
  EXPECT_FALSE(Log::OpenFile(blocker / "game.log"));
  EXPECT_EQ(capture.Count("[warning] Log: cannot open log file '" + (blocker / "game.log").string() + "'"), 1);
}

TEST_F(LogTest, QuietVariableSilencesStderrButNotFileOrSinks) {
  struct Case {
    std::optional<std::string> Quiet;
    std::string Stderr;
  };
  const Case cases[] = {{"1", ""}, {std::nullopt, "[error] boom\n"}, {"0", "[error] boom\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Quiet.value_or("unset"));
    ScopedEnv quiet("QM_QUIET_LOG", c.Quiet);
    const auto file = m_Dir.Path() / "quiet.log";
    // OpenFile appends, so the line from the previous case would still be in the file. On the
    // first pass nothing exists and remove simply returns false.
    std::filesystem::remove(file);
    ASSERT_TRUE(Log::OpenFile(file));
    LogCapture capture;
    testing::internal::CaptureStderr();
    Log::Error("boom");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Stderr);
    EXPECT_EQ(Unstamped(TempDir::Read(file)), "[error] boom\n");
    EXPECT_TRUE(capture.Contains("[error] boom"));
  }
}

TEST_F(LogTest, SinksCanRemoveThemselvesAndLogWithoutRecursing) {
  const auto file = m_Dir.Path() / "game.log";
  ASSERT_TRUE(Log::OpenFile(file));
  Received first;
  Received last;
  int selfRemoving = 0;
  const int firstSink = RecordInto(first);
  // The lambda reads selfRemoving when it is called, by which time AddSink has returned the id. It
  // removes itself while Log is delivering "one" and then logs from inside that delivery.
  selfRemoving = Log::AddSink([&selfRemoving](LogLevel, std::string_view message) {
    Log::RemoveSink(selfRemoving);
    Log::Info("sink saw '{}'", message);
  });
  // Registered after the self-removing sink, so it shows that a removal during delivery does not
  // make a later sink miss the message.
  const int lastSink = RecordInto(last);

  Log::Info("one");
  Log::Info("two");
  Log::RemoveSink(firstSink);
  Log::Info("three");

  EXPECT_EQ(first, (Received{{LogLevel::Info, "one"}, {LogLevel::Info, "two"}}));
  EXPECT_EQ(last, (Received{{LogLevel::Info, "one"}, {LogLevel::Info, "two"}, {LogLevel::Info, "three"}}));
  // The sink's own line reached the file once, and no sink.
  EXPECT_EQ(Unstamped(TempDir::Read(file)), "[info] one\n[info] sink saw 'one'\n[info] two\n[info] three\n");
  Log::RemoveSink(lastSink);
}

TEST_F(LogTest, CaptureRecordsOnlyWhileAlive) {
  // Both captures listen at once. The inner one stops at its closing brace, while the outer one
  // also gets "after".
  LogCapture outer;
  {
    LogCapture inner;
    Log::Warning("missing {}", "Audio/eat_pea");
    Log::Warning("missing {}", "UI/MainMenuPanel");
    EXPECT_EQ(inner.Count("missing"), 2);
    EXPECT_TRUE(inner.Contains("[warning] missing UI/MainMenuPanel"));
    EXPECT_FALSE(inner.Contains("[error]"));
  }
  Log::Info("after");
  EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"[warning] missing Audio/eat_pea",
                                                     "[warning] missing UI/MainMenuPanel", "[info] after"}));
}

TEST_F(LogTest, ResetDropsEverySink) {
  Received received;
  RecordInto(received);
  Log::Reset();
  Log::Info("unheard");
  EXPECT_TRUE(received.empty());
}

}  // namespace
}  // namespace engine
