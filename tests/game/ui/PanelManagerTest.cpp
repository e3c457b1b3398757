// The panel manager's registry and the panels' real-time fades.
#include <gtest/gtest.h>

#include "engine/io/LogCapture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/LogKit.h"
#include "game/core/RealAssets.h"
#include "game/ui/GameUI.h"
#include "support/GameFixture.h"

using namespace Quillmarch::UI;

// Panels of the test's own, with templates written by the fixture.
class AlphaPanel final : public BasePanel {
 public:
  // Goes up with each Init call, so a value of 1 after one show means that Init ran exactly once.
  int inits = 0;
  void Init() override { ++inits; }
};
class BetaPanel final : public BasePanel {};
// The templates name their component by type, so AlphaPanel and BetaPanel must be registered
// before a template that names them can be loaded.
QM_REGISTER_COMPONENT(AlphaPanel);
QM_REGISTER_COMPONENT(BetaPanel);

namespace {

class PanelManagerTest : public qmtest::GameTest {
 protected:
  // The position x of 5 in AlphaPanel's template is there to be read back, which shows that the
  // layout came from the template. WithUI holds a GameUI under another name, so a placed manager
  // can be told from one made on demand.
  void SetUp() override {
    GameTest::SetUp();
    qmtest::CopyRealAssets({"GameConfig", "UI", "My"}, [&](auto& p, auto& t) { WriteAsset(p, t); });
    WriteAsset("UI/AlphaPanel.json", R"({"name":"AlphaPanel","transform":{"position":[5,0,0]},"components":[{"type":"AlphaPanel"}]})");
    WriteAsset("UI/BetaPanel.json", R"({"name":"BetaPanel","components":[{"type":"BetaPanel"}]})");
    WriteAsset("Scenes/Empty.json", R"({"objects":[]})");
    WriteAsset("Scenes/WithUI.json", R"({"objects":[{"name":"PlacedUI","components":[{"type":"GameUI"}]}]})");
  }
  GameUI& UI() { return *GameUI::Instance(); }
  // Adds 1 for a panel whose object has this name and is not already waiting to be destroyed; a
  // panel marked for destruction adds 0 even while it can still be found.
  int CountAlive(const char* name) {
    int n = 0;
    for (auto* p : engine::FindObjectsOfType<BasePanel>(true)) n += p->GetGameObject().Name() == name && !p->IsDestroyPending();
    return n;
  }
};

TEST_F(PanelManagerTest, ShowMakesThePanelFromItsTemplateUnderTheManager) {
  LogKit::openLog = true;
  engine::LogCapture cap;
  AlphaPanel* p = UI().ShowPanel<AlphaPanel>();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(cap.Contains("GameUI: Show  [AlphaPanel]"));
  EXPECT_EQ(p->GetGameObject().Parent(), &UI().GetGameObject());
  EXPECT_EQ(p->GetTransform().LocalPosition().x, 5.0f);  // the template's own layout
  EXPECT_EQ(p->inits, 1);                                 // Init ran when it was created
  EXPECT_EQ(UI().GetPanel<AlphaPanel>(), p);
  EXPECT_TRUE(cap.Contains("GameUI: Get Panel [AlphaPanel]"));
  EXPECT_EQ(UI().GetPanel<BetaPanel>(), nullptr);
  EXPECT_EQ(UI().GetGameObject().Name(), "GameUI");
}

TEST_F(PanelManagerTest, ShowingATypeTwiceKeepsBothAndHideTakesTheLatest) {
  AlphaPanel* first = UI().ShowPanel<AlphaPanel>();
  AlphaPanel* second = UI().ShowPanel<AlphaPanel>();
  EXPECT_NE(first, second);
  // The registry holds one entry per type, so the second show replaces the first panel's entry
  // without closing that panel.
  EXPECT_EQ(UI().GetPanel<AlphaPanel>(), second);
  // Refs are taken before the hide because they turn false once their object is destroyed, which a
  // raw pointer cannot report.
  engine::Ref<AlphaPanel> a(first), b(second);
  UI().HidePanel<AlphaPanel>();
  // A fade lasts 6 or 7 frames, so 20 leave ample room for the destruction.
  Step(20);
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(UI().GetPanel<AlphaPanel>(), nullptr);
  UI().HidePanel<AlphaPanel>();  // the first is no longer registered
  Step(20);
  EXPECT_TRUE(a);
}

TEST_F(PanelManagerTest, HidingWhatWasNeverShownOnlyLogs) {
  LogKit::openLog = true;
  engine::LogCapture cap;
  UI().ShowPanel<BetaPanel>();
  UI().HidePanel<AlphaPanel>();
  Step(20);
  EXPECT_TRUE(cap.Contains("GameUI: Hide  [AlphaPanel]"));
  EXPECT_EQ(CountAlive("BetaPanel"), 1);
}

TEST_F(PanelManagerTest, FadesRunOnRealTimeWhileTheClockStandsStill) {
  Step(1);  // a frame has passed, so the real-time step is known
  // With a time scale of 0 the scaled step is 0, so whatever the opacity gains after this must
  // come from real time.
  Eng().GetClock().SetTimeScale(0.0f);
  int shownAt = -1;
  int frame = 0;
  // The callback reads `frame` by reference, so shownAt holds the number of the loop step in which
  // the fade ended.
  AlphaPanel* p = UI().ShowPanel<AlphaPanel>([&] { shownAt = frame; });
  EXPECT_GT(p->Alpha(), 0.0f);  // the first step ran with the show
  EXPECT_LT(p->Alpha(), 1.0f);
  for (frame = 1; frame <= 10 && shownAt < 0; ++frame) Step(1);
  EXPECT_GE(shownAt, 6);  // 10 opacity units a second: 0.1 s, 6 or 7 frames at 60 Hz
  EXPECT_LE(shownAt, 7);
  EXPECT_EQ(p->Alpha(), 1.0f);

  engine::Ref<AlphaPanel> ref(p);
  bool aliveInCallback = false;
  UI().HidePanel<AlphaPanel>([&] { aliveInCallback = static_cast<bool>(ref) && !ref->IsDestroyPending(); });
  // The hide takes its first step at once, so these four make five: 5 x 10/60 is about 0.83, and
  // the panel still has some opacity left.
  Step(4);
  EXPECT_TRUE(ref);
  // The callback has to run before the panel is destroyed, though both happen within these frames.
  Step(5);
  EXPECT_TRUE(aliveInCallback);
  EXPECT_FALSE(ref);
}

TEST_F(PanelManagerTest, HideInTheFrameOfTheShowFadesOutFromFullAndNeverCallsTheShowCallback) {
  Step(1);
  bool shown = false, hidden = false;
  AlphaPanel* p = UI().ShowPanel<AlphaPanel>([&] { shown = true; });
  engine::Ref<AlphaPanel> ref(p);
  UI().HidePanel<AlphaPanel>([&] { hidden = true; });
  // Counted from 1 and not from the little the show had reached: 1 - 10/60 is about 0.83.
  EXPECT_EQ(p->Alpha(), 1.0f - p->AlphaSpeed() * Eng().GetClock().UnscaledDeltaTime());
  Step(12);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(hidden);
  EXPECT_FALSE(ref);
}

TEST_F(PanelManagerTest, EachSceneHasItsOwnManager) {
  GameUI* first = GameUI::Instance();
  first->ShowPanel<AlphaPanel>();
  Eng().Scenes().LoadSceneAsync("Empty");
  Step(3);
  GameUI* second = GameUI::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetPanel<AlphaPanel>(), nullptr);
  // One manager in total means that the first went away with its scene.
  EXPECT_EQ(engine::FindObjectsOfType<GameUI>().size(), 1u);

  Eng().Scenes().LoadSceneAsync("WithUI");
  Step(3);
  GameUI* placed = GameUI::Instance();
  EXPECT_EQ(placed->GetGameObject().Name(), "PlacedUI");
  EXPECT_EQ(engine::FindObjectsOfType<GameUI>().size(), 1u);
}

TEST_F(PanelManagerTest, PanelWithoutATemplateFailsAndRegistersNothing) {
  std::filesystem::remove(m_AssetRoot / "UI/BetaPanel.json");
  EXPECT_THROW(UI().ShowPanel<BetaPanel>(), engine::SceneFileError);
  // A show that throws must leave no entry behind, not even a half-made one.
  EXPECT_EQ(UI().GetPanel<BetaPanel>(), nullptr);
}

TEST_F(PanelManagerTest, ManagerWithoutATemplateIsAbsent) {
  std::filesystem::remove(m_AssetRoot / "UI/GameUI.json");
  engine::LogCapture cap;
  // Instance() is called directly because the fixture's UI() dereferences the result, which is
  // null here.
  EXPECT_EQ(GameUI::Instance(), nullptr);
  EXPECT_TRUE(cap.Contains("[warning] GameUI: the panel manager could not be made"));
}

}  // namespace
