// Scripted keyboard runs: the computer player plays a level to its result by pressing
// keys (W, A, S, D held for its direction, Space tapped to jump), injected into the input
// system as a person's keyboard would send them, so the whole keyboard path plays: the
// HUD's keyboard handling, the move stick, the input system and the player's states.
// Headless with a fixed seed: one pea level and one course level (Last, where surviving
// takes timely jumps over the bar).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/io/Random.h"
#include "engine/scene/SceneManager.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/CourseAutoplay.h"
#include "game/autoplay/Steering.h"
#include "game/character/InputSystem.h"
#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"
#include "support/GameFixture.h"

using namespace Quillmarch;

namespace {

struct Level {
  const char* name;
  int target;
  int walkFrames;  // at least this many frames walked by the keys
  int jumps;       // and at least this many taps of Space
};

class KeyboardRunTest : public qmtest::GameTest, public ::testing::WithParamInterface<Level> {
 protected:
  void TearDown() override {
    Autoplay::CourseAutoplay::enabled = false;
    GameTest::TearDown();
  }
};

TEST_P(KeyboardRunTest, PlaysTheLevelToItsResultByKeysAlone) {
  const Level& level = GetParam();
  engine::Random::SeedGlobal(1);
  Autoplay::KeyboardDriver::enabled = true;
  Autoplay::CourseAutoplay::enabled = true;
  Eng().Scenes().LoadSceneAsync("MainMenu");
  Step(2);
  std::vector<std::string> lines;
  auto& autoplay = Autoplay::Autoplay::Install(1);
  autoplay.output = [&](const std::string& l) { lines.push_back(l); };
  GameProj::Interface().GetSystem<GamePlaySystem>().StartGame({level.name});

  const engine::Input& keys = engine::Input::Get();
  auto& input = GameProj::Interface().GetSystem<InputSystem>();
  int framesHeld = 0, framesMoving = 0, spaceTaps = 0, movingWithoutKeys = 0;
  for (int f = 0; f < 60 * 240 && lines.empty(); ++f) {
    Step(1);
    const bool held = keys.GetKey(engine::Key::W) || keys.GetKey(engine::Key::A) || keys.GetKey(engine::Key::S) ||
                      keys.GetKey(engine::Key::D);
    const bool moving = input.Horizontal() != 0.0f || input.Vertical() != 0.0f;
    framesHeld += held;
    framesMoving += moving;
    movingWithoutKeys += moving && !held;
    spaceTaps += keys.GetKeyDown(engine::Key::Space);
  }
  ASSERT_EQ(lines.size(), 1u) << "the level ended within 4 minutes";
  const std::regex line(R"(autoplay level=(\w+) outcome=qualified count=(\d+) target=(\d+) seconds=(\d+\.\d\d))");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[0], m, line)) << lines[0];
  EXPECT_EQ(m[1].str(), level.name);
  EXPECT_GE(std::stoi(m[2].str()), level.target);
  // The keys did the walking (the move axes follow them, a frame behind at most) and
  // the jumping.
  EXPECT_GE(framesMoving, level.walkFrames);
  EXPECT_GE(framesHeld, framesMoving);
  EXPECT_LE(movingWithoutKeys, 5 + framesMoving / 20);
  EXPECT_GE(spaceTaps, level.jumps);
  // The level over, every key is let go.
  Step(2);
  for (engine::Key k : {engine::Key::W, engine::Key::A, engine::Key::S, engine::Key::D, engine::Key::Space})
    EXPECT_FALSE(keys.GetKey(k));
}

INSTANTIATE_TEST_SUITE_P(OnePeaAndOneCourseLevel, KeyboardRunTest,
                         ::testing::Values(Level{"Pac_Sand", 30, 300, 0}, Level{"Last", 5, 10, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
