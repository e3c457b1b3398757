// The animator: parameters blend their layers in over the set's blend time in game time,
// one-shots fire on a parameter that rose even if it fell again before the animator ran,
// poses are rest pose plus the weighted layers, a model far out of view is not posed until
// a camera comes near, and bad sets are reported by name.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AnimationSet.h"
#include "engine/anim/Animator.h"
#include "engine/io/LogCapture.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace {

class AnimatorTest : public qmtest::EngineTest {
 protected:
  engine::Animator* Make(const char* set) {
    WriteAsset("Animation/Test.json", set);
    auto* root = engine::GameObject::Create("Model");
    root->SetActive(false);
    m_Body = engine::GameObject::Create("Body");
    m_Body->GetTransform().SetParent(&root->GetTransform());
    m_Body->GetTransform().SetLocalPosition({0, 0.5f, 0});
    m_Stars = engine::GameObject::Create("Stars");
    m_Stars->GetTransform().SetParent(&root->GetTransform());
    m_Stars->SetActive(false);
    auto* a = root->AddComponent<engine::Animator>();
    a->SetAnimationSet("Animation/Test");
    root->SetActive(true);
    return a;
  }
  engine::GameObject* m_Body = nullptr;
  engine::GameObject* m_Stars = nullptr;

  // A model drawn as two boxes (the body, and stars hidden until the set shows them).
  struct Model {
    engine::GameObject* root;
    engine::GameObject* body;
    engine::GameObject* stars;
    engine::Animator* anim;
  };
  Model MakeDrawn(const char* name, engine::Vector3 at) {
    auto* root = engine::GameObject::Create(name);
    root->GetTransform().SetPosition(at);
    Model m{root, engine::GameObject::Create("Body"), engine::GameObject::Create("Stars"), nullptr};
    for (auto* part : {m.body, m.stars}) {
      part->GetTransform().SetParent(&root->GetTransform(), false);
      part->AddComponent<engine::MeshRenderer>()->SetMesh("Box");
    }
    m.body->GetTransform().SetLocalPosition({0, 0.5f, 0});
    m.stars->SetActive(false);
    m.anim = root->AddComponent<engine::Animator>();
    m.anim->SetAnimationSet("Animation/Test");
    return m;
  }
};

constexpr const char* kSet = R"({ "blendTime": 0.2, "layers": [
  { "name": "lift", "when": ["Up"], "unless": ["Stop"], "channels": [
      { "target": "Body", "property": "position.y", "wave": "constant", "amplitude": 1 },
      { "target": "Stars", "property": "active", "wave": "constant", "amplitude": 1 } ] },
  { "name": "hop", "trigger": "Jump", "duration": 0.4, "channels": [
      { "target": "Body", "property": "squash", "wave": "pulse", "amplitude": 0.5 } ] } ] })";

TEST_F(AnimatorTest, LayersBlendInAndOutOverTheBlendTimeInGameTime) {
  engine::Animator* a = Make(kSet);
  a->SetBool("Up", true);
  Step(5, 0.02f);  // 0.1 s of 0.2
  EXPECT_NEAR(a->LayerWeight("lift"), 0.5f, 1e-3f);
  EXPECT_NEAR(m_Body->GetTransform().LocalPosition().y, 1.0f, 1e-3f) << "rest 0.5 plus half the lift";
  EXPECT_FALSE(m_Stars->ActiveSelf()) << "shown above half weight";
  Eng().GetClock().SetTimeScale(0.0f);
  Step(50, 0.02f);
  EXPECT_NEAR(a->LayerWeight("lift"), 0.5f, 1e-3f) << "a stopped clock freezes the pose";
  Eng().GetClock().SetTimeScale(1.0f);
  Step(10, 0.02f);
  EXPECT_EQ(a->LayerWeight("lift"), 1.0f);
  EXPECT_TRUE(m_Stars->ActiveSelf());
  a->SetBool("Stop", true);
  Step(10, 0.02f);
  EXPECT_EQ(a->LayerWeight("lift"), 0.0f);
  EXPECT_NEAR(m_Body->GetTransform().LocalPosition().y, 0.5f, 1e-5f) << "back at rest";
  EXPECT_FALSE(m_Stars->ActiveSelf());
}

TEST_F(AnimatorTest, OneShotPlaysOnceForAParameterThatRoseAndFellBetweenFrames) {
  engine::Animator* a = Make(kSet);
  a->SetBool("Jump", true);
  a->SetBool("Jump", false);  // the jump state lasts one update
  Step(10, 0.02f);            // 0.2 s: the middle of the pulse
  EXPECT_EQ(a->LayerWeight("hop"), 1.0f);
  EXPECT_NEAR(m_Body->GetTransform().LocalScale().y, 1.5f, 0.01f);
  EXPECT_NEAR(m_Body->GetTransform().LocalScale().x, 0.75f, 0.01f) << "squash keeps the volume roughly";
  Step(11, 0.02f);
  EXPECT_EQ(a->LayerWeight("hop"), 0.0f);
  EXPECT_NEAR(m_Body->GetTransform().LocalScale().y, 1.0f, 1e-5f);
}

TEST_F(AnimatorTest, AModelFarOutOfViewKeepsItsClocksButIsPosedOnlyOnceACameraComesNear) {
  WriteAsset("Animation/Test.json", kSet);
  engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();  // at the origin, looking along +z
  Model seen = MakeDrawn("Seen", {0, 0, 10});
  Model away = MakeDrawn("Away", {0, 0, -30});
  for (Model* m : {&seen, &away}) {
    m->anim->SetBool("Up", true);
    m->anim->SetBool("Jump", true);
  }
  Step(1, 0.02f);  // posed once: no frame was rendered before it
  const engine::Vector3 frozenAt = away.body->GetTransform().LocalPosition();
  const engine::Vector3 frozenScale = away.body->GetTransform().LocalScale();
  Step(9, 0.02f);
  EXPECT_EQ(away.anim->LayerWeight("lift"), seen.anim->LayerWeight("lift")) << "blending goes on off screen";
  EXPECT_EQ(away.anim->LayerWeight("hop"), 1.0f) << "so do one-shots";
  EXPECT_TRUE(away.stars->ActiveSelf()) << "parts are still shown and hidden";
  EXPECT_NEAR(seen.body->GetTransform().LocalPosition().y, 1.5f, 1e-4f);
  EXPECT_EQ(away.body->GetTransform().LocalPosition(), frozenAt) << "but not posed";
  EXPECT_EQ(away.body->GetTransform().LocalScale(), frozenScale);

  // Just behind the camera, within a couple of metres of its view: from the next frame on
  // it has exactly the pose of the model that was seen all along, one-shot included.
  away.root->GetTransform().SetPosition({0, 0, -1.5f});
  Step(2, 0.02f);
  EXPECT_EQ(away.anim->LayerWeight("hop"), 1.0f);
  EXPECT_EQ(away.body->GetTransform().LocalPosition(), seen.body->GetTransform().LocalPosition());
  EXPECT_EQ(away.body->GetTransform().LocalScale(), seen.body->GetTransform().LocalScale());
  EXPECT_NE(away.body->GetTransform().LocalScale(), engine::Vector3::One());
}

TEST_F(AnimatorTest, AModelAtRestOutOfViewFollowsEveryParameterChangeLikeOneInView) {
  // Out of view, an animator whose layers all rest skips its frames; every change of a
  // parameter (a rise that fell again before it ran included) must wake it, so that its
  // weights, one-shots and shown parts match a twin in view frame for frame.
  WriteAsset("Animation/Test.json", R"({ "blendTime": 0.2, "layers": [
    { "name": "lean", "when": ["Lean"], "channels": [
        { "target": "Body", "property": "rotation.z", "wave": "constant", "amplitude": 10 } ] },
    { "name": "lift", "when": ["Up"], "unless": ["Stop"], "channels": [
        { "target": "Body", "property": "position.y", "wave": "constant", "amplitude": 1 },
        { "target": "Stars", "property": "active", "wave": "constant", "amplitude": 1 } ] },
    { "name": "hop", "trigger": "Jump", "duration": 0.4, "channels": [
        { "target": "Body", "property": "squash", "wave": "pulse", "amplitude": 0.5 } ] } ] })");
  engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();  // at the origin, looking along +z
  Model seen = MakeDrawn("Seen", {0, 0, 10});
  Model away = MakeDrawn("Away", {0, 0, -30});
  struct Change {
    int frame;
    const char* param;
    bool value;
  };
  const Change script[] = {
      {5, "Lean", true},   // blends in from rest, then rests at 1
      {25, "Jump", true},  // rises and falls before the animator runs
      {25, "Jump", false},
      {40, "Up", true},    // shows the stars
      {55, "Stop", true},  // and hides them again
      {70, "Stop", false}, {70, "Up", false}, {70, "Lean", false},
      {90, "Jump", true},  // held for a while
      {100, "Jump", false},
  };
  Step(2, 0.02f);
  const engine::Vector3 frozenAt = away.body->GetTransform().LocalPosition();
  for (int frame = 0; frame < 130; ++frame) {
    for (const Change& c : script)
      if (c.frame == frame)
        for (Model* m : {&seen, &away}) m->anim->SetBool(c.param, c.value);
    Step(1, 0.02f);
    for (const char* layer : {"lean", "lift", "hop"})
      ASSERT_EQ(away.anim->LayerWeight(layer), seen.anim->LayerWeight(layer)) << layer << " at frame " << frame;
    ASSERT_EQ(away.stars->ActiveSelf(), seen.stars->ActiveSelf()) << "frame " << frame;
  }
  EXPECT_EQ(away.body->GetTransform().LocalPosition(), frozenAt) << "not posed while out of view";
  away.root->GetTransform().SetPosition({0, 0, -1.5f});
  seen.anim->SetBool("Lean", true);
  away.anim->SetBool("Lean", true);
  Step(20, 0.02f);
  EXPECT_EQ(away.body->GetTransform().LocalEulerAngles(), seen.body->GetTransform().LocalEulerAngles());
  EXPECT_EQ(away.body->GetTransform().LocalPosition(), seen.body->GetTransform().LocalPosition());
}

TEST_F(AnimatorTest, BadSetsNameTheFileAndField) {
  EXPECT_THROW(engine::AnimationSet::Parse(R"({"layers":[{"name":"x","channels":[{"property":"colour"}]}]})", "A"), std::runtime_error);
  try {
    engine::AnimationSet::Parse(R"({"layers":[{"name":"spin","channels":[{"property":"rotation.y","wave":"wobble"}]}]})", "Animation/Bad");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Animation/Bad: layer \"spin\": unknown wave \"wobble\""), std::string::npos) << e.what();
  }
  engine::LogCapture log;
  auto* go = engine::GameObject::Create("M");
  go->AddComponent<engine::Animator>()->SetAnimationSet("Animation/Missing");
  go->GetComponent<engine::Animator>()->SetBool("IsMoving", true);
  Step(2);
  EXPECT_TRUE(log.Contains("Animation/Missing")) << "a missing set is reported and the object goes on";
}

}  // namespace
