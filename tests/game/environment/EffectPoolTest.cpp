// The effect and bomb pools: parked instances handed out again in return order, whatever
// template is asked for; returns wait in game time; a level start empties the queues.
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "game/environment/FruitBombPool.h"
#include "game/environment/ParticleSystemPool.h"
#include "support/GameFixture.h"

using namespace Quillmarch;
using Quillmarch::Environment::FruitBombPool;
using Quillmarch::Environment::ParticleSystemPool;

namespace {

class EffectPoolTest : public qmtest::GameTest {
 protected:
  // Leaves the template switched off, so an instance that comes back active must have been
  // switched on by the pool.
  engine::ParticleSystem& MakeTemplate(const char* name) {
    auto* go = engine::GameObject::Create(name);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    go->SetActive(false);
    return *ps;
  }
};

TEST_F(EffectPoolTest, ParkedEffectsComeBackInReturnOrderWhateverTemplateIsAsked) {
  engine::ParticleSystem& hit = MakeTemplate("Hit");
  engine::ParticleSystem& burst = MakeTemplate("Burst");
  engine::ParticleSystem* a = ParticleSystemPool::GetParticleSystem(hit);
  engine::ParticleSystem* b = ParticleSystemPool::GetParticleSystem(hit);
  ASSERT_NE(a, b);
  EXPECT_TRUE(a->GetGameObject().ActiveInHierarchy());
  // Both get the same delay, so the order of these two calls is what decides that a is handed out
  // before b.
  ParticleSystemPool::ReturnParticleSystem(a, 0.5f);
  ParticleSystemPool::ReturnParticleSystem(b, 0.5f);
  Step(20, 0.02f);
  EXPECT_EQ(ParticleSystemPool::ParkedCount(), 0u) << "0.4 s is before the return";
  // Thirty steps of 0.02 s make 0.6 s in all, just past the 0.5 s delay.
  Step(10, 0.02f);
  ASSERT_EQ(ParticleSystemPool::ParkedCount(), 2u);
  EXPECT_FALSE(a->GetGameObject().ActiveSelf());
  // One queue serves both templates: asking for burst yields a copy that was made from hit.
  EXPECT_EQ(ParticleSystemPool::GetParticleSystem(burst), a) << "the oldest parked, of the other template";
  EXPECT_TRUE(a->GetGameObject().ActiveSelf());
  EXPECT_EQ(ParticleSystemPool::GetParticleSystem(hit), b);
  EXPECT_NE(ParticleSystemPool::GetParticleSystem(hit), b) << "nothing parked: a new copy";
}

TEST_F(EffectPoolTest, ReturnWaitsInGameTimeAndSkipsDestroyedOnes) {
  engine::ParticleSystem& hit = MakeTemplate("Hit");
  engine::ParticleSystem* a = ParticleSystemPool::GetParticleSystem(hit);
  engine::ParticleSystem* gone = ParticleSystemPool::GetParticleSystem(hit);
  ParticleSystemPool::ReturnParticleSystem(a, 1.5f);
  ParticleSystemPool::ReturnParticleSystem(gone, 1.5f);
  // Destroyed while its return is still pending. The return has to notice this when it comes due,
  // or a dead instance would be handed out later; hence the count of 1 below instead of 2.
  engine::Object::Destroy(&gone->GetGameObject());
  GameProj::Interface().SendCommand<PauseGameCommand>();
  // The pause lasts far longer than the 1.5 s delay, so a wait measured in real time would have
  // parked the effect by now.
  Step(100, 0.1f);  // 10 s paused
  EXPECT_EQ(ParticleSystemPool::ParkedCount(), 0u);
  GameProj::Interface().SendCommand<ResumeGameCommand>();
  // 1.6 s of running time, enough for the full delay even if none of it passed during the pause.
  Step(80, 0.02f);
  EXPECT_EQ(ParticleSystemPool::ParkedCount(), 1u);
  ParticleSystemPool::Clear();
  EXPECT_EQ(ParticleSystemPool::ParkedCount(), 0u);
}

TEST_F(EffectPoolTest, BombsAreSwitchedOffParkedAndReused) {
  auto* bombTemplate = engine::GameObject::Create("Bomb");
  bombTemplate->SetActive(false);
  engine::GameObject* bomb = FruitBombPool::GetParticleSystem(*bombTemplate);
  EXPECT_TRUE(bomb->ActiveSelf());
  FruitBombPool::ReturnGO(bomb, 3.0f);
  // 149 steps make 2.98 s, just short of the 3 s delay; the three steps after the check bring it
  // to 3.04 s.
  Step(149, 0.02f);
  EXPECT_TRUE(bomb->ActiveSelf());
  Step(3, 0.02f);
  EXPECT_FALSE(bomb->ActiveSelf());
  EXPECT_EQ(FruitBombPool::GetParticleSystem(*bombTemplate), bomb);
  // Parks the same bomb a second time, so that Clear has something to forget: the 0.2 s stepped
  // below outlasts the 0.1 s delay.
  FruitBombPool::ReturnGO(bomb, 0.1f);
  Step(10, 0.02f);
  FruitBombPool::Clear();
  EXPECT_NE(FruitBombPool::GetParticleSystem(*bombTemplate), bomb) << "a level start forgets what was parked";
}

}  // namespace
