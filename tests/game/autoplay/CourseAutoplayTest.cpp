// The computer player on the race course: it plays the Race level to the goal through the
// move stick and jump alone, and passes each spinner on its free side, well clear of the
// sweep of its arms (where it would be batted back down the course).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/io/Random.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/CourseAutoplay.h"
#include "game/core/GameProj.h"
#include "game/environment/race/Rotator.h"
#include "game/flow/GamePlaySystem.h"
#include "support/GameFixture.h"

using namespace Quillmarch;

namespace {

class CourseAutoplayTest : public qmtest::GameTest {
 protected:
  void TearDown() override {
    Autoplay::CourseAutoplay::enabled = false;
    GameTest::TearDown();
  }
};

TEST_F(CourseAutoplayTest, RunsTheRaceToTheGoalPastTheSpinnersOnTheirFreeSide) {
  engine::Random::SeedGlobal(1);
  Autoplay::CourseAutoplay::enabled = true;
  Eng().Scenes().LoadSceneAsync("MainMenu");
  Step(2);
  std::vector<std::string> lines;
  auto& autoplay = Autoplay::Autoplay::Install(1);
  autoplay.output = [&](const std::string& l) { lines.push_back(l); };
  GameProj::Interface().GetSystem<GamePlaySystem>().StartGame({"Race"});

  struct Spinner {
    engine::Vector3 hub;
    float reach = 0.0f;
  };
  std::vector<Spinner> spinners;
  float closest = 1e9f;  // the nearest the player's body came to a spinner's sweep, metres
  for (int f = 0; f < 60 * 180 && lines.empty(); ++f) {
    Step(1);
    if (Eng().Scenes().ActiveSceneName() != "Race") continue;
    if (spinners.empty())
      for (auto* r : engine::FindObjectsOfType<Environment::Rotator>()) {
        Spinner s{r->GetTransform().Position(), 0.0f};
        for (auto& arm : r->GetGameObject().Children()) s.reach = std::max(s.reach, arm->GetTransform().LocalScale().x * 0.5f);
        spinners.push_back(s);
      }
    engine::GameObject* player = engine::GameObject::Find("Player");
    if (!player) continue;
    const engine::Vector3 at = player->GetTransform().Position();
    for (const Spinner& s : spinners) {
      if (std::abs(at.y - s.hub.y) > 1.0f) continue;
      const float body = 0.42f;  // the player's capsule radius
      closest = std::min(closest, std::hypot(at.x - s.hub.x, at.z - s.hub.z) - s.reach - body);
    }
  }
  ASSERT_EQ(spinners.size(), 2u) << "the race course has two spinners";
  ASSERT_FALSE(lines.empty()) << "the race ended within three minutes";
  EXPECT_EQ(lines[0].rfind("autoplay level=Race outcome=qualified ", 0), 0u) << lines[0];
  // It keeps to the lane beside the sweep with room to spare (a path that merely happens
  // to miss the arms grazes them by a hand's breadth).
  EXPECT_GT(closest, 0.3f) << "the player came within " << closest << " m of a spinner's sweep";
}

}  // namespace
