// The menu's model viewer: the touch field turns the model and releasing snaps it back;
// the store and the main menu move it between their spots in a second of game time; the
// menu's controller dresses it in the worn skin.
#include <gtest/gtest.h>

#include "engine/arch/EventBus.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/core/Events.h"
#include "game/core/GameProj.h"
#include "game/core/PlayerModel.h"
#include "game/core/ReplaceModelCommand.h"
#include "game/core/UnlockModelCommand.h"
#include "game/ui/MainMenuController.h"
#include "game/ui/ModelViewController.h"
#include "support/GameFixture.h"

using namespace Quillmarch;
using namespace Quillmarch::UI;

namespace {

// Builds the model viewer's small tree by hand and drives it through events, without the real
// scene. ModelViewController sits on the root and works with the children Model, MainMenuPos and
// StorePos, while m_Body is the renderer whose material shows the worn skin. Turn and reset events
// go out on the global bus, moves between the spots go through the container, and the effects are
// read from the Model transform after stepping the engine.
class ModelViewTest : public qmtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    GameProj::Interface();
    auto* root = engine::GameObject::Create("ModelView");
    // The root stays inactive until all children are in place, so the controller starts on a
    // complete tree when the root is switched on.
    root->SetActive(false);
    auto* model = engine::GameObject::Create("Model");
    model->GetTransform().SetParent(&root->GetTransform(), false);
    // The same place as MainMenuPos below, so each test begins with the model at the menu spot.
    model->GetTransform().SetLocalPosition({0, 1, 0});
    auto* body = engine::GameObject::Create("Body");
    body->GetTransform().SetParent(&model->GetTransform(), false);
    m_Body = body->AddComponent<engine::SkinnedMeshRenderer>();
    auto* spot = engine::GameObject::Create("MainMenuPos");
    spot->GetTransform().SetParent(&root->GetTransform(), false);
    spot->GetTransform().SetLocalPosition({0, 1, 0});
    auto* store = engine::GameObject::Create("StorePos");
    store->GetTransform().SetParent(&root->GetTransform(), false);
    store->GetTransform().SetLocalPosition({-3, 1, 0.5f});
    m_View = root->AddComponent<ModelViewController>();
    root->SetActive(true);
    Step(1);
  }
  engine::Transform& Model() { return *m_View->Model(); }
  // Brings the angle into the range above -180 up to 180, so left and right turns differ in sign:
  // 270 becomes -90, and 180 stays 180.
  float Yaw() {
    float y = Model().LocalEulerAngles().y;
    return y > 180.0f ? y - 360.0f : y;
  }

  ModelViewController* m_View = nullptr;
  engine::MeshRenderer* m_Body = nullptr;
};

TEST_F(ModelViewTest, TheModelFollowsTheFieldAndSnapsBackOnRelease) {
  // The expected yaw is the field's value times -180: 0.5 gives -90 and -0.25 gives 45.
  const std::vector<std::pair<float, float>> cases = {{1.0f, -180.0f}, {-1.0f, 180.0f}, {0.5f, -90.0f}, {-0.25f, 45.0f}};
  for (auto [range, yaw] : cases) {
    engine::EventBus::Global().Send(RotateModelPosEvent{range});
    Step(1);
    EXPECT_NEAR(std::abs(Yaw()), std::abs(yaw), 0.01f) << range;  // +-180 are one yaw
    if (std::abs(yaw) < 180.0f) { EXPECT_NEAR(Yaw(), yaw, 0.01f) << range; }
    Step(5);  // held there, not spinning on
    EXPECT_NEAR(std::abs(Yaw()), std::abs(yaw), 0.01f) << range;
  }
  engine::EventBus::Global().Send(ResetModelPosEvent{});
  Step(1);
  EXPECT_NEAR(Yaw(), 0.0f, 0.01f);
}

TEST_F(ModelViewTest, StoreAndMenuMoveTheModelBetweenTheSpotsInOneSecondOfGameTime) {
  GameProj::Interface().SendEvent(ToStorePosEvent{});
  Step(30);
  const float halfway = Model().LocalPosition().x;
  // -1.5 is the midpoint between x = 0 and x = -3. A move at even speed would be about there, so
  // being past it shows the move slows towards its end.
  EXPECT_LT(halfway, -1.5f);  // most of the way comes first
  EXPECT_GT(halfway, -3.0f);
  // Together 62 steps, a little more than the second the move takes, so it has arrived.
  Step(32);
  EXPECT_NEAR(Model().LocalPosition().x, -3.0f, 0.01f);
  EXPECT_NEAR(Model().LocalPosition().z, 0.5f, 0.01f);

  // The move stands still while the clock is stopped.
  GameProj::Interface().SendEvent(ToMainMenuPosEvent{});
  Eng().GetClock().SetTimeScale(0.0f);
  Step(1);
  // Sampled after one step with the clock already stopped. The next 120 steps would be enough for
  // the whole move, so the position must stay exactly equal.
  const float paused = Model().LocalPosition().x;
  Step(120);
  EXPECT_EQ(Model().LocalPosition().x, paused);
  Eng().GetClock().SetTimeScale(1.0f);
  Step(62);
  EXPECT_NEAR(Model().LocalPosition().x, 0.0f, 0.01f);
}

TEST_F(ModelViewTest, TheControllerDressesTheModelInTheWornSkinAndFollowsChanges) {
  auto& player = GameProj::Interface().GetModel<PlayerModel>();
  player.starCount.SetValue(1000);
  auto* ctrl = m_View->GetGameObject().AddComponent<MainMenuController>();
  Step(1);
  EXPECT_EQ(ctrl->DressedIn(), "10000001");
  // Compares pointers, so it relies on loading the same path twice giving the same material
  // object.
  EXPECT_EQ(m_Body->SharedMaterial(), engine::Material::Load("ModelSkinMat/Skin_ClassicBlue"));
  // Unlocked first and worn second, and the 1000 stars cover the price of 600.
  GameProj::Interface().SendCommand(UnlockModelCommand("10000007", 600));
  GameProj::Interface().SendCommand(ReplaceModelCommand("10000007"));
  EXPECT_EQ(ctrl->DressedIn(), "10000007");  // at once, while the menu is open
  EXPECT_EQ(m_Body->SharedMaterial(), engine::Material::Load("ModelSkinMat/Skin_Tiger"));
}

}  // namespace
