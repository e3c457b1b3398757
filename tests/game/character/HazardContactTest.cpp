// The hazard contact protocol: only characters' colliders count; damage at the first
// contact point, then the stun, then the impulse on the other body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/character/HazardContact.h"
#include "game/character/IDamageable.h"
#include "game/character/IStunable.h"
#include "support/EngineFixture.h"

namespace {

// Writes damage and stun into one shared log, so a test can compare their order as well as their
// arguments. Values are cut to whole numbers, so a contact point at x = 7 reads "damage 7".
class Victim final : public engine::Component, public IDamageable, public IStunable {
 public:
  void DamageTaking(engine::Vector3 p) override { log.push_back("damage " + std::to_string(int(p.x))); }
  void StunTaking(float t) override { log.push_back("stun " + std::to_string(int(t))); }
  std::vector<std::string> log;
};

// Takes stuns but not damage, to show that a stun still arrives where nothing can receive the
// damage.
class OnlyStunable final : public engine::Component, public IStunable {
 public:
  void StunTaking(float) override { ++stuns; }
  int stuns = 0;
};

using HazardContactTest = qmtest::EngineTest;

TEST_F(HazardContactTest, ActsOnCharactersOnlyInItsOrder) {
  struct Case {
    const char* tag;
    bool acts;
  };
  // The last case differs from the first only in its capital letter: the tag match is
  // case-sensitive.
  for (Case c : {Case{"Player", true}, Case{"Character", true}, Case{"Obstacle", false}, Case{"Ground", false}, Case{"player", false}}) {
    auto* root = engine::GameObject::Create("Bean");
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    auto* victim = root->AddComponent<Victim>();
    auto* part = engine::GameObject::Create("Capsule");
    part->GetTransform().SetParent(&root->GetTransform());
    // The tag sits on the child with the collider, while the body and the victim are on the
    // untagged root, so the contact has to get from the part that was hit to the victim above it.
    part->SetTag(c.tag);
    auto* col = part->AddComponent<engine::BoxCollider>();
    engine::ContactPoint contacts[2] = {{{7, 0, 0}, {1, 0, 0}, 0}, {{9, 0, 0}, {1, 0, 0}, 0}};
    engine::Collision hit{col, body, part, contacts, {}};
    EXPECT_EQ(Quillmarch::Character::HazardContact::Apply(hit, 3.0f, {2, 0, 0}), c.acts) << c.tag;
    Step(1);
    if (c.acts) {
      EXPECT_EQ(victim->log, (std::vector<std::string>{"damage 7", "stun 3"})) << c.tag;
      EXPECT_NEAR(body->Velocity().x, 2.0f, 1e-3f) << c.tag << ": 2 N*s on 1 kg";
    } else {
      EXPECT_TRUE(victim->log.empty()) << c.tag;
      EXPECT_EQ(body->Velocity().x, 0.0f) << c.tag;
    }
    // Each case builds its bean at the same place, so the old one is removed before the next is
    // made.
    engine::Object::Destroy(root);
    Step(1);
  }
}

TEST_F(HazardContactTest, StunsWhatOnlyStunsAndPushesWhatHasNoInterface) {
  auto* a = engine::GameObject::Create("Bot");
  a->SetTag("Character");
  auto* bodyA = a->AddComponent<engine::Rigidbody>();
  auto* stun = a->AddComponent<OnlyStunable>();
  // There is no collider and no contact point here, yet the contact still counts and the stun is
  // delivered; the zero impulse leaves the stun as the only effect under test.
  engine::Collision hitA{nullptr, bodyA, a, {}, {}};
  EXPECT_TRUE(Quillmarch::Character::HazardContact::Apply(hitA, 1.0f, {}));
  EXPECT_EQ(stun->stuns, 1);

  auto* b = engine::GameObject::Create("Dummy");
  b->SetTag("Character");
  auto* bodyB = b->AddComponent<engine::Rigidbody>();
  bodyB->SetUseGravity(false);
  engine::Collision hitB{nullptr, bodyB, b, {}, {}};
  // With neither interface on the object, the impulse alone must act: -4 N*s on 1 kg gives -4 m/s.
  EXPECT_TRUE(Quillmarch::Character::HazardContact::Apply(hitB, 1.0f, {0, 0, -4}));
  Step(1);
  EXPECT_NEAR(bodyB->Velocity().z, -4.0f, 1e-3f);
}

}  // namespace
