// The follow rig: it sits on the player after everything else moved, pitches within its
// limits, yaws without limit, per frame rather than per second, and turns while paused.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "game/character/CameraController.h"
#include "game/character/InputSystem.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "support/GameFixture.h"

using namespace Quillmarch;

namespace {

class CameraControllerTest : public qmtest::GameTest {
 protected:
  CameraController& MakeRig(engine::Transform* player) {
    auto* go = engine::GameObject::Create("Rig");
    auto* rig = go->AddComponent<CameraController>();
    rig->player = player;
    Step(1);
    return *rig;
  }
  InputSystem& In() { return GameProj::Interface().GetSystem<InputSystem>(); }
  float Pitch(CameraController& r) {
    float x = r.GetTransform().LocalEulerAngles().x;
    return x > 180 ? x - 360 : x;
  }
};

TEST_F(CameraControllerTest, PitchIsClampedYawIsNotAndTheTurnIsPerFrame) {
  CameraController& rig = MakeRig(nullptr);
  struct Case {
    float startPitch, viewV;
    int frames;
    float pitch;
  };
  const Case cases[] = {{0, -1, 10, 20}, {0, -1, 100, 30}, {0, 1, 100, -20}, {-10, 0, 1, -10}, {-10, -0.5f, 2, -8}};
  for (const Case& c : cases) {
    rig.GetTransform().SetLocalEulerAngles({c.startPitch == -10 ? 350.0f : c.startPitch, 0, 0});  // 350 reads as -10
    In().SetCameraVertical(c.viewV);
    Step(c.frames, 0.05f);  // long frames: the turn does not depend on their length
    EXPECT_NEAR(Pitch(rig), c.pitch, 1e-3f) << c.startPitch << " " << c.viewV << " " << c.frames;
  }
  In().SetCameraVertical(0);
  rig.GetTransform().SetLocalEulerAngles({0, 0, 0});
  In().SetCameraHorizontal(1);
  GameProj::Interface().SendCommand<PauseGameCommand>();
  Step(90);
  EXPECT_NEAR(rig.GetTransform().LocalEulerAngles().y, 180.0f, 1e-2f) << "90 frames at full right, paused too";
  EXPECT_EQ(rig.GetTransform().Position(), engine::Vector3{}) << "no player: the rig stays";
}

TEST_F(CameraControllerTest, FollowsThePlayerWithoutLag) {
  auto* player = engine::GameObject::Create("Player");
  CameraController& rig = MakeRig(&player->GetTransform());
  player->GetTransform().SetPosition({3, 1, -2});
  Step(1);
  EXPECT_EQ(rig.GetTransform().Position(), (engine::Vector3{3, 1, -2}));
}

}  // namespace
