// The player's movement states on the Player template: movement relative to the view,
// facing, jumps (open, against a ledge, in mid-air, infinite), stun, temporary speed and
// the wall push-back.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/arch/EventBus.h"
#include "engine/io/LogCapture.h"
#include "game/core/Events.h"
#include "game/core/GameCommands.h"
#include "game/character/PlayerRevivalOffer.h"
#include "game/core/LogKit.h"
#include "support/CharacterWorld.h"

using engine::Vector3;
using namespace Quillmarch;

namespace {

class PlayerControllerTest : public qmtest::CharacterWorld {};

// Each case turns the rig, holds the stick and compares the resulting velocity and facing. At yaw
// 90 the view looks along +x and its right is -z, so a stick to the right gives {0, 0, -4}. A
// deflection of 0.1 still gives the full 4 m/s, and pitch neither slows the player nor lifts it.
TEST_F(PlayerControllerTest, MovesRelativeToTheViewAtFullSpeedWhateverTheDeflection) {
  struct Case {
    float pitch, yaw, h, v;
    Vector3 velocity;
  };
  // A diagonal keeps the total speed at 4 m/s, so each axis gets 4 * sqrt(0.5), about 2.83.
  const float d = 4.0f * std::sqrt(0.5f);
  const Case cases[] = {
      {0, 0, 0, 1, {0, 0, 4}},      {0, 90, 0, 1, {4, 0, 0}},      {0, 90, 1, 0, {0, 0, -4}},
      {0, 180, 0, 1, {0, 0, -4}},   {0, 0, 0.1f, 0, {4, 0, 0}},    {0, 0, -1, -1, {-d, 0, -d}},
      {30, 90, 0, 1, {4, 0, 0}},    {-20, -90, 0, 0.3f, {-4, 0, 0}}, {0, 45, 0, 1, {d, 0, d}},
  };
  SpawnPlayer();
  for (const Case& c : cases) {
    m_Rig->GetTransform().SetEulerAngles({c.pitch, c.yaw, 0});
    Stick(c.h, c.v);
    Step(2, 0.02f);  // the first update only changes to walking
    Vector3 vel = Velocity();
    EXPECT_NEAR(vel.x, c.velocity.x, 0.05f) << "yaw " << c.yaw << " stick " << c.h << "," << c.v;
    EXPECT_NEAR(vel.z, c.velocity.z, 0.05f) << "yaw " << c.yaw << " stick " << c.h << "," << c.v;
    EXPECT_NEAR(vel.y, 0.0f, 0.3f) << "never up or down";
    Vector3 face = m_Player->FaceDirection();
    // The facing has length 1, so it is scaled by 4 to compare with the expected velocity.
    EXPECT_NEAR(face.x * 4, c.velocity.x, 0.1f) << "the model faces the motion";
    EXPECT_NEAR(face.z * 4, c.velocity.z, 0.1f);
  }
  Stick(0, 0);
  Step(1, 0.02f);
  EXPECT_NEAR(Velocity().x, 0.0f, 1e-4f) << "a released stick stops in the same frame";
  EXPECT_NEAR(Velocity().z, 0.0f, 1e-4f);
}

TEST_F(PlayerControllerTest, TurnsOnlyAboveTheFacingThreshold) {
  SpawnPlayer();
  Vector3 before = m_Player->FaceDirection();
  m_Player->rb()->SetUseGravity(false);
  m_Player->SetMoveVelocity(0.05f, 0.05f);  // squared length 0.005
  EXPECT_EQ(m_Player->FaceDirection(), before);
  m_Player->SetMoveVelocity(0.0f, 0.0f);
  // The fall speed is well above the threshold, so this shows that vertical motion does not count
  // towards turning.
  m_Player->rb()->SetVelocity({0, -3, 0});  // falling straight down
  m_Player->SetMoveVelocity(0.0f, 0.0f);
  EXPECT_EQ(m_Player->FaceDirection(), before);
  // The squared length is now 0.01, against 0.005 above, and that is enough to turn the model to
  // +x.
  m_Player->SetMoveVelocity(0.1f, 0.0f);
  EXPECT_NEAR(m_Player->FaceDirection().x, 1.0f, 1e-4f);
}

TEST_F(PlayerControllerTest, OpenJumpGivesJumpForceOnceAndMovesAtSevenTenthsForAFrame) {
  PlayerController& p = SpawnPlayer();
  auto& bus = engine::EventBus::Global();
  Stick(0, 1);
  Step(2, 0.02f);
  GameProj::Interface().SendCommand<UI::PlayerJumpCommand>();
  // The command acts at once: the state and the upward speed have changed before another frame is
  // stepped.
  EXPECT_EQ(State(), &p.jumpState());
  EXPECT_NEAR(Velocity().y, p.jumpForce, 1e-4f);
  EXPECT_FALSE(In().IsStopped());
  Step(1, 0.02f);
  EXPECT_NEAR(Velocity().z, 0.7f * p.moveSpeed, 1e-3f);
  Step(2, 0.02f);  // through the ground state back to walking
  EXPECT_NEAR(Velocity().z, p.moveSpeed, 1e-3f) << "full speed again in the air";
  Step(10, 0.02f);
  // Guards the checks that follow, which mean nothing if the player has already landed.
  ASSERT_FALSE(p.IsGrounded());
  float vy = Velocity().y;
  bus.Send(UI::JumpBtnClickEvent{});
  EXPECT_EQ(Velocity().y, vy) << "no jump in mid-air";
  bus.Send(UI::InfiniteJumpClickEvent{});
  EXPECT_NEAR(Velocity().y, p.jumpForce, 1e-4f);
  // Gravity pulls the upward speed below jumpForce during these frames, so the next check can tell
  // a velocity that is set anew from one that is added to.
  Step(5, 0.02f);
  bus.Send(UI::InfiniteJumpClickEvent{});
  EXPECT_NEAR(Velocity().y, p.jumpForce, 1e-4f) << "each press sets the jump velocity again";
}

TEST_F(PlayerControllerTest, JumpAgainstALedgeIsOneAndAHalfTimesAndMutesTheStickForAThirdOfASecond) {
  PlayerController& p = SpawnPlayer();
  // The block is centred at z = 4.6 and 8 deep, so its face is at 4.6 - 4 = 0.6; centred at y =
  // 0.75 and 1.5 high, it has its top at 1.5.
  Block("Ledge", {0, 0.75f, 4.6f}, {4, 1.5f, 8});  // its face at z = 0.6
  Stick(0, 1);
  // Half a second of walking brings the player up to the face; the jump is only boosted if the
  // wall check has found the ledge by then.
  Step(25, 0.02f);
  ASSERT_TRUE(p.colliderCheck()->IsWallDected);
  GameProj::Interface().SendCommand<UI::PlayerJumpCommand>();
  EXPECT_NEAR(Velocity().y, 1.5f * p.jumpForce, 1e-4f);
  EXPECT_TRUE(In().IsStopped());
  EXPECT_EQ(In().Vertical(), 0.0f);
  Step(14, 0.02f);  // 0.28 s
  EXPECT_EQ(In().Vertical(), 0.0f);
  Step(2, 0.02f);
  EXPECT_EQ(In().Vertical(), 1.0f);
  // The stick is still held forward, so once the mute ends it carries the player over the edge
  // during the jump.
  Step(60, 0.02f);
  EXPECT_GT(Position().y, 1.45f) << "on top of the 1.5 m ledge";
  EXPECT_GT(Position().z, 0.7f);
}

TEST_F(PlayerControllerTest, EveryStunLastsAThirdOfASecondAndEndsOnTheGround) {
  PlayerController& p = SpawnPlayer();
  LogKit::openLog = true;
  engine::LogCapture log;
  // The requested 7 s is not used: the stun is over 0.3 s after the latest hit, as the steps below
  // show.
  p.StunTaking(7.0f);
  EXPECT_EQ(State(), &p.stunState());
  EXPECT_TRUE(p.anim->GetBool("IsStunned"));
  EXPECT_EQ(log.Count("Player State: Stun State"), 1);
  Step(14, 0.02f);
  EXPECT_EQ(State(), &p.stunState());
  p.StunTaking(1.0f);  // restarts the 0.3 s
  // By now 0.56 s have passed since the first hit but only 0.28 s since the second, so the player
  // is still stunned only because the second hit restarted the time.
  Step(14, 0.02f);
  EXPECT_EQ(State(), &p.stunState());
  Step(2, 0.02f);
  EXPECT_NE(State(), &p.stunState());
  EXPECT_FALSE(p.anim->GetBool("IsStunned"));
  log.Clear();
  Step(3, 0.02f);
  EXPECT_EQ(State(), &p.idleState());
  EXPECT_EQ(log.Count("Player State: Idle State"), 3) << "idle re-enters itself every update";
  EXPECT_EQ(log.Count("Player State: Ground State"), 3);
  log.Clear();
  Stick(1, 0);
  Step(1, 0.02f);
  EXPECT_TRUE(p.anim->GetBool("IsMoving"));
  // The text has to match the logged line exactly, capital L included; walking is logged twice in
  // the single frame after the stick moves.
  EXPECT_EQ(log.Count("PLayer State: Walking State"), 2);
}

TEST_F(PlayerControllerTest, TemporarySpeedRestartsOnASecondPressAndHoldsWhilePaused) {
  PlayerController& p = SpawnPlayer();
  auto& bus = engine::EventBus::Global();
  bus.Send(ResetPlayerMoveSpeedEvent{10, 0.5f});
  EXPECT_EQ(p.moveSpeed, 10.0f);
  Step(15, 0.02f);  // 0.3 s
  bus.Send(ResetPlayerMoveSpeedEvent{10, 0.5f});
  // The first press alone would have ended at 0.5 s. The second, made at 0.3 s, lasts until 0.8 s,
  // so 0.1 s is left when the pause begins.
  Step(20, 0.02f);  // 0.7 s after the first press
  EXPECT_EQ(p.moveSpeed, 10.0f);
  GameProj::Interface().SendCommand<PauseGameCommand>();
  Step(50, 0.02f);
  EXPECT_EQ(p.moveSpeed, 10.0f) << "game time";
  GameProj::Interface().SendCommand<ResumeGameCommand>();
  // These 0.12 s use up the 0.1 s that was left, and the speed falls back to its base value.
  Step(6, 0.02f);
  EXPECT_EQ(p.moveSpeed, PlayerController::kBaseMoveSpeed);
}

TEST_F(PlayerControllerTest, RunningIntoAWallPushesBackAndStunsButALedgeDoesNot) {
  PlayerController& p = SpawnPlayer();
  ASSERT_TRUE(p.openWallToBack);
  // Unlike the 1.5 m ledge, this block is 3 m high and on the Wall layer.
  Block("Wall", {0, 1.5f, 1.5f}, {4, 3, 1}, "Obstacle", engine::Layers::Wall);  // face at z = 1
  Stick(0, 1);
  bool stunned = false;
  // The state is read after every frame because a stun lasts only 0.3 s and could be over before a
  // single check at the end.
  for (int i = 0; i < 40 && !stunned; ++i) {
    Step(1, 0.02f);
    stunned = State() == &p.stunState();
  }
  EXPECT_TRUE(stunned);
  // With the stick released, backward motion can only come from the push and not from input.
  Stick(0, 0);
  Step(2, 0.02f);
  EXPECT_LT(Velocity().z, 0.0f) << "pushed back from where it faces";
}

TEST_F(PlayerControllerTest, RevivalWithoutAnOfferPutsThePlayerAtItsCheckpoint) {
  // The game installs its revival panel's offer for the process; the tests after this one
  // in the same process get it back however this one ends.
  struct Reinstall {
    ~Reinstall() { PlayerController::SetRevivalOffer(&Character::PlayerRevivalOffer::Offer); }
  } reinstall;
  // With an empty offer, Resurrect moves the player to its checkpoint straight away and clears the
  // fall speed, so the player does not arrive still dropping at 12 m/s.
  PlayerController::SetRevivalOffer({});
  PlayerController& p = SpawnPlayer();
  p.resurrectionPos = {3, 1, 3};
  p.rb()->SetVelocity({0, -12, 0});
  p.Resurrect();
  EXPECT_EQ(Position(), (Vector3{3, 1, 3}));
  EXPECT_EQ(Velocity(), Vector3{});
  int offers = 0;
  // This handler captures a local counter, so it must not outlive the test; reinstall replaces it
  // when the test ends.
  PlayerController::SetRevivalOffer([&](PlayerController&) { ++offers; });
  p.Resurrect();
  EXPECT_EQ(offers, 1);
}

}  // namespace
