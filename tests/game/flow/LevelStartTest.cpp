// How a level starts as a player sees it: every character stands on the start, each in a
// place of its own, and nobody steers the player before the countdown has freed the sticks,
// the computer player included.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/io/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/autoplay/CourseAutoplay.h"
#include "game/autoplay/HexoAutoplay.h"
#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"
#include "game/flow/GameSceneController.h"
#include "game/ui/GameUI.h"
#include "game/ui/NormalGamePanel.h"
#include "support/GameFixture.h"

using namespace Quillmarch;

namespace {

class LevelStartTest : public qmtest::GameTest {
 protected:
  void TearDown() override {
    Autoplay::CourseAutoplay::enabled = false;
    Autoplay::HexoAutoplay::enabled = false;
    GameTest::TearDown();
  }
  /// Starts a one-game match of `level` and steps until its scene is up.
  bool Open(const std::string& level) {
    Eng().Scenes().LoadSceneAsync("MainMenu");
    Step(2);
    GameProj::Interface().GetSystem<GamePlaySystem>().StartGame({level});
    for (int f = 0; f < 60 * 10; ++f) {
      Step(1);
      if (Eng().Scenes().ActiveSceneName() == level && GameSceneController::Find()) return true;
    }
    return false;
  }
  static bool HudFree() {
    auto* ui = UI::GameUI::Instance();
    auto* hud = ui ? ui->GetPanel<NormalGamePanel>() : nullptr;
    return hud && hud->CanMove();
  }
};

TEST_F(LevelStartTest, EveryCharacterStandsOnTheStartInAPlaceOfItsOwn) {
  for (const char* level : {"Race", "Ice", "Avoid", "Last"}) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(Open(level));
    engine::GameObject* player = engine::GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    std::vector<engine::GameObject*> all = engine::GameObject::FindGameObjectsWithTag("Character");
    ASSERT_GE(all.size(), 5u);
    all.push_back(player);
    const float floor = player->GetTransform().Position().y;
    for (size_t i = 0; i < all.size(); ++i) {
      const engine::Vector3 a = all[i]->GetTransform().Position();
      // On the start with the player, not dropped onto it from above.
      EXPECT_NEAR(a.y, floor, 0.5f) << all[i]->Name();
      for (size_t j = i + 1; j < all.size(); ++j) {
        const engine::Vector3 b = all[j]->GetTransform().Position();
        // Two bodies 0.42 m round never start inside each other.
        EXPECT_GT(std::hypot(a.x - b.x, a.z - b.z), 0.9f) << all[i]->Name() << " and " << all[j]->Name();
      }
    }
  }
}

TEST_F(LevelStartTest, TheComputerPlayerWaitsForTheCountdownLikeAPerson) {
  struct Case {
    const char* level;
    bool* enabled;
  };
  for (const Case& c : {Case{"Race", &Autoplay::CourseAutoplay::enabled}, Case{"Avoid", &Autoplay::CourseAutoplay::enabled},
                        Case{"Hexo", &Autoplay::HexoAutoplay::enabled}}) {
    SCOPED_TRACE(c.level);
    engine::Random::SeedGlobal(1);
    *c.enabled = true;
    ASSERT_TRUE(Open(c.level));
    engine::GameObject* player = engine::GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    Step(30);  // the player has settled on the start
    const engine::Vector3 start = player->GetTransform().Position();
    int frames = 0;
    for (; frames < 60 * 6 && !HudFree(); ++frames) {
      Step(1);
      const engine::Vector3 at = player->GetTransform().Position();
      ASSERT_LT(std::hypot(at.x - start.x, at.z - start.z), 0.05f) << "the player moved during the countdown";
    }
    ASSERT_TRUE(HudFree()) << "the countdown did not end";
    EXPECT_GT(frames, 60) << "the countdown was over before it could be watched";
    Step(120);
    const engine::Vector3 at = player->GetTransform().Position();
    EXPECT_GT(std::hypot(at.x - start.x, at.z - start.z), 0.5f) << "the computer player did not set off";
    *c.enabled = false;
  }
}

}  // namespace
