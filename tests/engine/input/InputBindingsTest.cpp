// Key and pad bindings: the text file round trip, a taken key or pad input swapping slots
// (never dropped), malformed files naming file and line while keeping every other line,
// the file that had problems kept beside the rewritten one, and reading sticks as
// directions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/input/InputBindings.h"
#include "support/EngineFixture.h"

using engine::GamepadAxis;
using engine::InputBindings;
using engine::Key;
using engine::PadInput;

namespace {

// The tests address actions by their position here: 0 MoveUp, 1 MoveDown, 2 Jump, 3 Pause.
// Reordering the list breaks them. Key::Unknown stands for an empty key slot.
std::vector<InputBindings::Action> Defaults() {
  return {
      {"MoveUp", {Key::W, Key::Up}, PadInput::LeftStickUp},
      {"MoveDown", {Key::S, Key::Down}, PadInput::LeftStickDown},
      {"Jump", {Key::Space, Key::Unknown}, PadInput::South},
      {"Pause", {Key::Escape, Key::Unknown}, PadInput::Start},
  };
}

// Binary mode keeps line ends as they are on disk, so contents can be compared byte for byte. A
// file that can't be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

class InputBindingsTest : public qmtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Process id and test name together keep test processes running side by side out of each
    // other's folder. A leftover folder of the same name is removed before use.
    m_Dir = std::filesystem::temp_directory_path() /
            ("qm-bindings-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directories(m_Dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(m_Dir);
    EngineTest::TearDown();
  }
  engine::Input& In() { return Eng().GetModule<engine::Input>(); }
  std::filesystem::path m_Dir;
};

TEST_F(InputBindingsTest, ChangedBindingsSurviveTheFileAndAMissingFileMeansDefaults) {
  const auto file = m_Dir / "bindings.txt";
  InputBindings b(Defaults());
  // The file doesn't exist yet, which is not a problem to report. Load still has to come first:
  // Save takes no path and writes to the one given here.
  b.Load(file);
  EXPECT_TRUE(b.IsDefault());
  EXPECT_TRUE(b.Problems().empty());
  b.BindKey(2, 1, Key::J);
  b.BindPad(3, PadInput::Back);
  b.ClearKey(0, 1);
  ASSERT_EQ(b.Save(), "");

  InputBindings again(Defaults());
  again.Load(file);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(again.Problems().empty()) << again.Problems().front();
  for (int a = 0; a < b.Count(); ++a) {
    EXPECT_EQ(again.At(a).keys, b.At(a).keys) << b.At(a).name;
    EXPECT_EQ(again.At(a).pad, b.At(a).pad) << b.At(a).name;
  }
  EXPECT_NE(ReadFile(file).find("Jump = Space, J | South"), std::string::npos) << ReadFile(file);

  // The defaults are those passed to the constructor, not what was loaded from the file.
  again.ResetToDefaults();
  EXPECT_TRUE(again.IsDefault());
}

TEST_F(InputBindingsTest, ATakenKeyOrPadInputSwapsWithTheSlotThatHeldIt) {
  InputBindings b(Defaults());
  // W belongs to MoveUp; binding it to Jump's first key hands Jump's Space to MoveUp.
  InputBindings::Change c = b.BindKey(2, 0, Key::W);
  EXPECT_TRUE(c.changed);
  EXPECT_EQ(c.other, 0);
  EXPECT_EQ(c.otherSlot, 0);
  EXPECT_EQ(c.gaveKey, Key::Space);
  EXPECT_EQ(b.At(2).keys[0], Key::W);
  EXPECT_EQ(b.At(0).keys[0], Key::Space);

  // Into an empty slot: the other action's slot is left empty, and says so.
  c = b.BindKey(3, 1, Key::Down);
  EXPECT_EQ(c.other, 1);
  EXPECT_EQ(c.gaveKey, Key::Unknown);
  EXPECT_EQ(b.At(1).keys[1], Key::Unknown);
  EXPECT_EQ(b.At(3).keys[1], Key::Down);

  // Start belonged to Pause, so Pause receives what MoveUp had, LeftStickUp.
  c = b.BindPad(0, PadInput::Start);
  EXPECT_EQ(c.other, 3);
  EXPECT_EQ(c.gavePad, PadInput::LeftStickUp);
  EXPECT_EQ(b.At(3).pad, PadInput::LeftStickUp);

  // The same key again, reserved keys and a free key.
  EXPECT_FALSE(b.BindKey(2, 0, Key::W).changed);
  EXPECT_TRUE(b.BindKey(2, 0, Key::F11).refused);
  EXPECT_TRUE(b.BindKey(2, 0, Key::Backspace).refused);
  c = b.BindKey(2, 0, Key::K);
  EXPECT_TRUE(c.changed);
  // -1 means that no other action held the key, so nothing was swapped.
  EXPECT_EQ(c.other, -1);

  // No key ever sits in two slots.
  std::map<Key, int> uses;
  // Empty slots are skipped, since several actions may have one. By now the keys are Space and Up,
  // S, K, then Escape and Down: six keys, once each.
  for (int a = 0; a < b.Count(); ++a)
    for (Key k : b.At(a).keys)
      if (k != Key::Unknown) ++uses[k];
  for (auto& [k, n] : uses) EXPECT_EQ(n, 1) << InputBindings::KeyName(k);
}

// One row is a whole file read over fresh defaults, with the one message it should give and the
// state of one action afterwards.
struct Malformed {
  const char* name;
  const char* text;
  const char* problem;  // part of the one message expected ("" for none)
  int line;
  // What the named action ends up with.
  const char* action;
  Key key0, key1;
  PadInput pad;
};

// The two halves of a line stand or fall separately: "Spcae | North" keeps the default Space but
// takes North. A key lost to another action leaves its slot empty and the other key stays put, so
// "Pause = J, P" after "Jump = J" ends as empty, P.
const Malformed kMalformed[] = {
    {"unknown key keeps the action's default keys", "Jump = Spcae | North\nPause = P | Start\n", "\"Spcae\" is not a key", 1,
     "Jump", Key::Space, Key::Unknown, PadInput::North},
    {"unknown pad input keeps the default pad", "Jump = J | Nort\n", "\"Nort\" is not a pad input", 1, "Jump", Key::J,
     Key::Unknown, PadInput::South},
    {"a line without =", "# mine\nJump J\nPause = P | Start\n", "expected \"action = keys | pad\"", 2, "Pause", Key::P,
     Key::Unknown, PadInput::Start},
    {"unknown action", "Jmup = J\n", "unknown action \"Jmup\"", 1, "Jump", Key::Space, Key::Unknown, PadInput::South},
    {"an action twice keeps the first", "Jump = J\nJump = K\n", "first on line 1", 2, "Jump", Key::J, Key::Unknown,
     PadInput::South},
    {"too many keys", "Jump = J, K, L\n", "at most 2 keys", 1, "Jump", Key::Space, Key::Unknown, PadInput::South},
    {"a key on two lines goes to the first", "Jump = J\nPause = J, P\n", "J is bound to both Jump (line 1) and Pause (line 2)",
     2, "Pause", Key::Unknown, Key::P, PadInput::Start},
    {"a file line wins a key over a default", "Pause = W\n", "W is bound to both Pause (line 1) and MoveUp (default)", 1,
     "MoveUp", Key::Unknown, Key::Up, PadInput::LeftStickUp},
    {"keys only, pad left alone", "Jump = J", "", 0, "Jump", Key::J, Key::Unknown, PadInput::South},
    {"dashes empty the slots", "Jump = - | -\n", "", 0, "Jump", Key::Unknown, Key::Unknown, PadInput::None},
    {"windows line ends", "Jump = J, K | West\r\n", "", 0, "Jump", Key::J, Key::K, PadInput::West},
};

TEST_F(InputBindingsTest, AMalformedFileNamesFileAndLineAndKeepsEverythingItCouldRead) {
  for (const Malformed& m : kMalformed) {
    SCOPED_TRACE(m.name);
    InputBindings b(Defaults());
    // The text is passed in directly; the path names no file made by this test and is expected
    // back at the front of the messages.
    std::vector<std::string> problems = b.FromText(m.text, "/cfg/bindings.txt");
    if (*m.problem == '\0') {
      EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
      // ASSERT rather than EXPECT, because the checks below index problems[0]. A failure here ends
      // the whole test, so the remaining rows don't run.
      ASSERT_EQ(problems.size(), 1u);
      // rfind with position 0 can match only at the start, so this tests for a prefix such as
      // "/cfg/bindings.txt:2: ".
      EXPECT_EQ(problems[0].rfind("/cfg/bindings.txt:" + std::to_string(m.line) + ": ", 0), 0u) << problems[0];
      EXPECT_NE(problems[0].find(m.problem), std::string::npos) << problems[0];
    }
    const InputBindings::Action& a = b.At(b.Find(m.action));
    EXPECT_EQ(a.keys[0], m.key0);
    EXPECT_EQ(a.keys[1], m.key1);
    EXPECT_EQ(a.pad, m.pad);
  }
  // The good line next to a bad one is kept.
  InputBindings b(Defaults());
  b.FromText("Jump = Spcae\nPause = P | Back\n", "f");
  EXPECT_EQ(b.At(3).keys[0], Key::P);
  EXPECT_EQ(b.At(3).pad, PadInput::Back);
}

TEST_F(InputBindingsTest, AFileWithProblemsIsKeptAsideBeforeItIsRewritten) {
  const auto file = m_Dir / "bindings.txt";
  const std::string mine = "# my own notes\nJump = Spcae\nPause = P\n";
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // Load reads it.
  std::ofstream(file, std::ios::binary) << mine;
  // This takes the first name for a kept copy, so Save must move on to the one ending in ".1".
  std::ofstream(m_Dir / "bindings.txt.unreadable", std::ios::binary) << "older";
  InputBindings b(Defaults());
  b.Load(file);
  ASSERT_EQ(b.Problems().size(), 1u);
  EXPECT_EQ(ReadFile(file), mine) << "loading never rewrites the file";
  b.BindKey(2, 0, Key::J);
  // Save returns an empty string on success and a message otherwise. A successful save also clears
  // the problems found by Load.
  ASSERT_EQ(b.Save(), "");
  EXPECT_TRUE(b.Problems().empty());
  EXPECT_EQ(ReadFile(m_Dir / "bindings.txt.unreadable"), "older") << "an earlier copy is not overwritten";
  EXPECT_EQ(ReadFile(m_Dir / "bindings.txt.unreadable.1"), mine);
  InputBindings again(Defaults());
  again.Load(file);
  EXPECT_TRUE(again.Problems().empty());
  EXPECT_EQ(again.At(2).keys[0], Key::J);
  EXPECT_EQ(again.At(3).keys[0], Key::P);

  // A folder where the file should be cannot be saved over, and says so.
  InputBindings blocked(Defaults());
  std::filesystem::create_directories(m_Dir / "dir.txt");
  blocked.Load(m_Dir / "dir.txt");
  EXPECT_FALSE(blocked.Problems().empty());
  EXPECT_NE(blocked.Save(), "");
}

TEST_F(InputBindingsTest, SticksReadAsDirectionsAndPressWhenTheyTipOverHalfWay) {
  InputBindings b(Defaults());
  In().InjectGamepadConnected(true);
  // Up is the positive half of LeftY. MoveUp reads 0.3 as it is; at -0.9 MoveDown reads 0.9, so
  // both directions give positive values.
  In().InjectGamepadAxis(GamepadAxis::LeftY, 0.3f);
  Step(1);
  EXPECT_FLOAT_EQ(b.PadValue(0, In()), 0.3f);
  EXPECT_FLOAT_EQ(b.PadValue(1, In()), 0.0f) << "down reads only the stick's lower half";
  EXPECT_FALSE(b.Pressed(0, In()));
  In().InjectGamepadAxis(GamepadAxis::LeftY, -0.9f);
  Step(1);
  EXPECT_FLOAT_EQ(b.PadValue(1, In()), 0.9f);
  EXPECT_TRUE(b.Pressed(1, In()));
  EXPECT_TRUE(b.Held(1, In()));
  // Nothing new is injected, so the stick stays at -0.9: the press lasted one frame while the hold
  // goes on.
  Step(1);
  EXPECT_FALSE(b.Pressed(1, In())) << "held, not pressed again";
  EXPECT_TRUE(b.Held(1, In()));

  // Jump is pressed by key and Pause by pad button in the same frame, so Pressed must answer for
  // either device. A key that is down reads as a full 1.0.
  In().InjectKey(Key::Space, true);
  In().InjectGamepadButton(engine::GamepadButton::Start, true);
  Step(1);
  EXPECT_TRUE(b.Pressed(2, In()));
  EXPECT_TRUE(b.Pressed(3, In()));
  EXPECT_FLOAT_EQ(b.KeyValue(2, In()), 1.0f);
}

}  // namespace
