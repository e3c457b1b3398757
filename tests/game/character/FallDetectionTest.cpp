// The fall monitor: the fall line, one handling per drop, round-robin checks, and what a
// fall does to race bots (revived at the origin or their checkpoint) and plain objects.
#include <gtest/gtest.h>

#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/ai/RaceAIController.h"
#include "game/character/FallDetectionManager.h"
#include "game/character/IResurrection.h"
#include "game/environment/race/NeoResurrectionBlock.h"
#include "support/EngineFixture.h"

using namespace engine;
using Quillmarch::Character::FallDetectionManager;

namespace {

class Revivable : public Component, public Quillmarch::Character::IResurrection {
 public:
  int calls = 0;
  void Resurrect() override { ++calls; }
};

class FallDetectionTest : public qmtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    monitor = GameObject::Create("FallDetectionManager")->AddComponent<FallDetectionManager>();
  }
  Revivable* Character(const char* name, float y) {
    auto* go = GameObject::Create(name);
    go->GetTransform().SetPosition({0, y, 0});
    auto* r = go->AddComponent<Revivable>();
    monitor->Register(go->GetTransform());
    return r;
  }
  FallDetectionManager* monitor = nullptr;
};

TEST_F(FallDetectionTest, AFallBelowTheLineIsHandledOncePerDrop) {
  Revivable* a = Character("A", 0);
  Revivable* b = Character("B", -10.0f);  // exactly on the line: not fallen
  Revivable* c = Character("C", -10.5f);
  monitor->Register(c->GetTransform());    // a second registration keeps one entry
  EXPECT_EQ(monitor->MonitoredCount(), 3u);
  Step(5);
  EXPECT_EQ(a->calls, 0);
  EXPECT_EQ(b->calls, 0);
  EXPECT_EQ(c->calls, 1);  // checked three or four times a frame, handled once
  EXPECT_TRUE(monitor->FallState(&c->GetTransform()));
  // Back above the line re-arms it; a second drop is handled again.
  c->GetTransform().SetPosition({0, 2, 0});
  Step(1);
  EXPECT_FALSE(monitor->FallState(&c->GetTransform()));
  c->GetTransform().SetPosition({0, -30, 0});
  Step(3);
  EXPECT_EQ(c->calls, 2);
}

TEST_F(FallDetectionTest, ChecksAreSpreadOverFramesAndLostObjectsDropOut) {
  monitor->objectsPerFrame = 1;
  Revivable* a = Character("A", -20);
  Revivable* b = Character("B", -20);
  Step(1);  // the first check of a fresh monitor looks at the second entry
  EXPECT_EQ(a->calls, 0);
  EXPECT_EQ(b->calls, 1);
  Step(1);
  EXPECT_EQ(a->calls, 1);
  // Something without a revival is destroyed when it falls; destroyed entries leave the list.
  auto* rock = GameObject::Create("Rock");
  rock->GetTransform().SetPosition({0, -50, 0});
  monitor->objectsPerFrame = 10;
  monitor->Register(rock->GetTransform());
  Step(2);
  EXPECT_EQ(FindObjectsOfType<Revivable>().size(), 2u);
  EXPECT_EQ(GameObject::Find("Rock"), nullptr);
  EXPECT_EQ(monitor->MonitoredCount(), 2u);
}

TEST_F(FallDetectionTest, RaceBotsComeBackAtTheOriginOrTheirLastCheckpoint) {
  auto* bot = GameObject::Create("Bot");
  bot->SetActive(false);
  bot->SetTag("Character");
  bot->AddComponent<NavAgent>();
  auto* rb = bot->AddComponent<Rigidbody>();
  bot->AddComponent<CapsuleCollider>();
  auto* ai = bot->AddComponent<Quillmarch::AI::RaceAIController>();
  ai->fallDetectionManager = monitor;
  bot->SetActive(true);
  Step(1);
  // Before any checkpoint: the world origin, standing still.
  bot->GetTransform().SetPosition({4, -12, 4});
  rb->SetVelocity({1, -9, 0});
  Step(1);
  EXPECT_LT(bot->GetTransform().Position().Magnitude(), 0.3f);
  EXPECT_LT(rb->Velocity().Magnitude(), 0.5f);
  // Through a checkpoint trigger, then a fall: back at its "ResurrectionPos".
  auto* cp = GameObject::Create("Checkpoint");
  cp->SetActive(false);
  cp->GetTransform().SetPosition({0, 20, 30});
  auto* box = cp->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize({4, 4, 4});
  auto* spot = GameObject::Create("ResurrectionPos");
  spot->GetTransform().SetParent(&cp->GetTransform());
  spot->GetTransform().SetPosition({0, 21, 32});
  cp->AddComponent<Quillmarch::Environment::NeoResurrectionBlock>();
  cp->SetActive(true);
  bot->GetTransform().SetPosition({0, 20, 30});
  rb->SetVelocity({});
  rb->SetUseGravity(false);
  Step(3, 0.02f);
  EXPECT_EQ(ai->resurrectionPos, Vector3(0, 21, 32));
  bot->GetTransform().SetPosition({0, -15, 0});
  Step(1);
  EXPECT_NEAR(Vector3::Distance(bot->GetTransform().Position(), {0, 21, 32}), 0.0f, 0.3f);
}

}  // namespace
