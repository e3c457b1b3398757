// A scripted run on the Playground through the desktop keys (the same sticks a finger
// uses): ten metres forward under the scene's turned view, onto the 1 m ledge, into the
// sweeping bar, stunned, and back on its feet.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/character/CameraController.h"
#include "game/character/CharacterAnimController.h"
#include "game/character/CharacterColliderCheck.h"
#include "game/character/PlayerController.h"
#include "support/GameFixture.h"

using Quillmarch::Character::PlayerController;

namespace {

class PlaygroundRunTest : public qmtest::GameTest {
 protected:
  engine::Input& In() { return Eng().GetModule<engine::Input>(); }
  engine::Vector3 Pos() { return m_Player->GetTransform().Position(); }
  /// Steps until `done` holds, at most `seconds`; false on timeout.
  template <class F>
  bool StepUntil(F done, float seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (done()) return true;
      Step(1);
    }
    return done();
  }
  PlayerController* m_Player = nullptr;
};

TEST_F(PlaygroundRunTest, RunsClimbsTheLedgeIsStunnedByTheBarAndRecovers) {
  Eng().Scenes().LoadSceneAsync("Playground");
  Step(5);
  engine::GameObject* go = engine::GameObject::Find("Player");
  ASSERT_NE(go, nullptr);
  m_Player = go->GetComponent<PlayerController>();
  ASSERT_NE(m_Player, nullptr);
  auto* rig = engine::FindObjectOfType<Quillmarch::CameraController>();
  ASSERT_NE(rig, nullptr);
  EXPECT_NEAR(rig->GetTransform().EulerAngles().y, 90.0f, 0.5f) << "the view looks along +x";
  Step(30);
  const engine::Vector3 start = Pos();
  EXPECT_NEAR(start.y, 0.0f, 0.1f) << "standing on the floor";

  // Ten metres forward: 2.5 s at 4 m/s, plus the frame the walk takes to begin.
  In().InjectKey(engine::Key::W, true);
  Step(151);
  EXPECT_NEAR(Pos().x - start.x, 10.0f, 0.25f);
  EXPECT_NEAR(Pos().z, start.z, 0.05f) << "straight along the view";
  EXPECT_EQ(m_Player->StateMachine().CurrentState, &m_Player->walkingState());
  EXPECT_NEAR(rig->GetTransform().Position().x, Pos().x, 1e-4f) << "the rig is on the player";

  // Against the 1 m ledge's face, jump: the climb jump takes it up.
  ASSERT_TRUE(StepUntil([&] { return m_Player->colliderCheck()->IsWallDected; }, 2.0f));
  In().InjectKey(engine::Key::Space, true);
  Step(1);
  In().InjectKey(engine::Key::Space, false);
  ASSERT_TRUE(StepUntil([&] { return Pos().x > 2.5f && m_Player->IsGrounded() && m_Player->rb()->Velocity().y <= 0.01f; }, 2.0f));
  EXPECT_NEAR(Pos().y, 1.0f, 0.1f) << "on top of the ledge";

  // On to the sweeping bar.
  ASSERT_TRUE(StepUntil([&] { return m_Player->StateMachine().CurrentState == &m_Player->stunState(); }, 8.0f)) << "the bar stuns";
  engine::Vector3 hit = Pos();
  EXPECT_TRUE(m_Player->anim->GetBool("IsStunned"));
  In().InjectKey(engine::Key::W, false);
  ASSERT_TRUE(StepUntil([&] { return m_Player->StateMachine().CurrentState != &m_Player->stunState(); }, 0.5f)) << "a stun lasts 0.3 s";
  EXPECT_FALSE(m_Player->anim->GetBool("IsStunned"));
  EXPECT_GT(std::hypot(Pos().x - hit.x, Pos().z - hit.z), 0.05f) << "knocked away by the hit";
  Step(90);
  EXPECT_EQ(m_Player->StateMachine().CurrentState, &m_Player->idleState()) << "standing again";
  EXPECT_GT(Pos().y, -0.1f);
}

}  // namespace
