// A scene that cannot be loaded: the scene the player started with ends the run with exit
// code 1; a level the match moves on to goes back to the main menu with a message.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/io/LogCapture.h"
#include "engine/scene/SceneManager.h"
#include "game/services/Health.h"
#include "game/ui/ScreenMessage.h"
#include "support/Fixtures.h"
#include "support/GameFixture.h"

namespace {

using Quillmarch::UI::ScreenMessage;

class SceneLoadFailureTest : public qmtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    WriteAsset("UI/ScreenMessage.json", qmtest::Fixture("../../assets/UI/ScreenMessage.json"));
    WriteAsset("Scenes/MainMenu.json", R"({"objects":[{"name":"Menu"}]})");
    WriteAsset("Scenes/Level.json", R"({"objects":[{"name":"Floor"}]})");
    // The sound object comes before the one with the unknown component type, so this scene is
    // valid JSON and fails only while being built. The other two cases fail earlier, on an empty
    // file and on no file.
    WriteAsset("Scenes/Unbuildable.json", R"({"objects":[{"name":"Floor"},{"name":"Gate","components":[{"type":"NoSuchPart"}]}]})");
    WriteAsset("Scenes/Empty.json", "");
    Health::InstallLoadFailureRule();
  }
};

TEST_F(SceneLoadFailureTest, TheSceneThePlayerAskedForEndsTheRunWithExitCodeOne) {
  for (const char* scene : {"Unbuildable", "Empty", "Missing"}) {
    SCOPED_TRACE(scene);
    engine::LogCapture log;
    // No scene has been loaded in this engine yet, which makes this the starting scene.
    Eng().Scenes().LoadSceneAsync(scene);
    Step(2);
    EXPECT_TRUE(engine::Application::QuitRequested());
    EXPECT_EQ(engine::Application::ExitCode(), 1);
    EXPECT_TRUE(log.Contains(std::string("[error] scene \"") + scene + "\" cannot be loaded: ")) << scene;
    // The old engine goes before the process state is reset and a new one is made. Without the
    // reset, the exit code 1 of one case would satisfy the next. The rule is then installed again
    // for the new engine.
    m_Engine.reset();
    engine::Engine::ResetProcessState();  // the exit code too
    m_Engine = std::make_unique<engine::Engine>();
    Health::InstallLoadFailureRule();
  }
}

TEST_F(SceneLoadFailureTest, ALevelThatFailsDuringAMatchGoesBackToTheMainMenuWithAMessage) {
  // Two good loads come first, so the failures below no longer concern the starting scene. After
  // the first failure the menu is active, and the later cases start from there.
  Eng().Scenes().LoadSceneAsync("MainMenu");
  Step(2);
  Eng().Scenes().LoadSceneAsync("Level");
  Step(2);
  ASSERT_EQ(Eng().Scenes().ActiveSceneName(), "Level");
  for (const char* scene : {"Unbuildable", "Empty", "Missing"}) {
    SCOPED_TRACE(scene);
    engine::LogCapture log;
    Eng().Scenes().LoadSceneAsync(scene);
    // Leaves time for both the failing load and the load of the menu that follows it.
    Step(4);
    EXPECT_EQ(Eng().Scenes().ActiveSceneName(), "MainMenu");
    EXPECT_FALSE(engine::Application::QuitRequested());
    EXPECT_TRUE(log.Contains("Scenes/" + std::string(scene)) || log.Contains("\"" + std::string(scene) + "\" not found")) << scene;
    EXPECT_EQ(ScreenMessage::Showing(), ScreenMessage::Text("level_failed"));
    EXPECT_EQ(engine::GameObject::Find("Gate"), nullptr) << "nothing half built stays";
  }
  // 420 frames, or 7 s.
  Step(60 * 7);  // the message goes after a few seconds
  EXPECT_EQ(ScreenMessage::Showing(), "");
}

}  // namespace
