#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/ComponentRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_Seen;

// Records the visibility messages its object receives.
class SightRecorder final : public Component {
 public:
  void OnBecameVisible() override { g_Seen.push_back(Name() + " visible"); }
  void OnBecameInvisible() override { g_Seen.push_back(Name() + " invisible"); }
};

class VisibilityTest : public qmtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_Seen.clear();
    GameObject* cam = GameObject::Create("Cam");
    m_Camera = cam->AddComponent<Camera>();  // at the origin, looking along +z
  }
  MeshRenderer* MakeBox(const char* name, Vector3 pos) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetPosition(pos);
    go->AddComponent<SightRecorder>();
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->SetMesh("Box");
    return mr;
  }
  Camera* m_Camera = nullptr;
};

TEST_F(VisibilityTest, HeadlessRenderersHearWhenTheyComeIntoAndLeaveView) {
  ASSERT_FALSE(RenderModule::Get().Backend().Draws()) << "tests run on the null back end";
  MeshRenderer* front = MakeBox("Front", {0, 0, 10});
  MakeBox("Behind", {0, 0, -10});
  Step(1);
  EXPECT_EQ(g_Seen, (std::vector<std::string>{"Front visible"}));
  EXPECT_TRUE(front->IsVisible());
  Step(3);
  EXPECT_EQ(g_Seen.size(), 1u) << "messages come on changes only";

  front->GetTransform().SetPosition({0, 0, -10});
  Step(1);
  front->GetTransform().SetPosition({0, 0, 10});
  Step(1);
  front->GetGameObject().SetActive(false);
  front->GetGameObject().SetActive(true);
  Step(1);
  // A second camera that sees what the first does not makes it visible too.
  GameObject* back = GameObject::Create("BackCam");
  back->GetTransform().SetEulerAngles({0, 180, 0});
  back->AddComponent<Camera>();
  Step(1);
  EXPECT_EQ(g_Seen, (std::vector<std::string>{"Front visible", "Front invisible", "Front visible", "Front invisible",
                                               "Front visible", "Behind visible"}));
}

TEST_F(VisibilityTest, EdgesOfTheViewCountAndFarPlaneCuts) {
  // The box's bounds reaching into the view make it visible, even with its centre outside.
  m_Camera->SetFieldOfView(60.0f);
  m_Camera->SetClipPlanes(0.3f, 50.0f);
  struct Case {
    const char* name;
    Vector3 pos;
    bool visible;
  };
  const Case cases[] = {
      {"Centre", {0, 0, 20}, true},
      {"EdgeOverlap", {0, 20 * 0.57735f + 0.4f, 20}, true},  // tan(30) * 20 + less than half a box
      {"Above", {0, 20 * 0.57735f + 1.0f, 20}, false},
      {"PastFar", {0, 0, 51}, false},
      {"Behind", {0, 0, -2}, false},
  };
  std::vector<MeshRenderer*> boxes;
  for (const Case& c : cases) boxes.push_back(MakeBox(c.name, c.pos));
  Step(1);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(boxes[i]->IsVisible(), cases[i].visible) << cases[i].name;
  // The same answers frame after frame as the boxes trade places: a box is first tested
  // against the plane that turned it away the frame before, which must not change them.
  const size_t n = std::size(cases);
  for (size_t round = 1; round <= 2 * n; ++round) {
    for (size_t i = 0; i < n; ++i) boxes[i]->GetTransform().SetPosition(cases[(i + round) % n].pos);
    Step(1);
    for (size_t i = 0; i < n; ++i)
      EXPECT_EQ(boxes[i]->IsVisible(), cases[(i + round) % n].visible) << cases[(i + round) % n].name << " round " << round;
  }
}

TEST_F(VisibilityTest, NoCameraMeansNothingIsSeenAndDisablingARendererHidesIt) {
  MeshRenderer* box = MakeBox("Box", {0, 0, 10});
  Step(1);
  m_Camera->SetEnabled(false);
  Step(1);
  m_Camera->SetEnabled(true);
  Step(1);
  box->SetEnabled(false);
  Step(1);
  EXPECT_EQ(g_Seen, (std::vector<std::string>{"Box visible", "Box invisible", "Box visible", "Box invisible"}));
}

// Moves its object's parent 3 m along x the first time its object is seen.
class PushParentWhenSeen final : public Component {
 public:
  void OnBecameVisible() override {
    if (pushed) return;
    pushed = true;
    Transform* parent = GetTransform().Parent();
    parent->SetLocalPosition(parent->LocalPosition() + Vector3{3, 0, 0});
  }
  bool pushed = false;
};

TEST_F(VisibilityTest, PartsOfOneTreeGetTheirChainsMatricesAlsoWhenAHandlerMovesTheirParentMidPass) {
  // Siblings share their parent's world matrix within a pass; the first part's handler moves
  // the parent before its siblings are placed, and they must be placed where it moved to.
  GameObject* root = GameObject::Create("Root");
  root->GetTransform().SetLocalPosition({0, 0, 12});
  root->GetTransform().SetLocalEulerAngles({0, 25, 5});
  root->GetTransform().SetLocalScale({1.5f, 1, 1});
  auto part = [&](const char* name, Transform& parent, Vector3 at) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetParent(&parent, false);
    go->GetTransform().SetLocalPosition(at);
    go->GetTransform().SetLocalEulerAngles({10, 0, 0});
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->SetMesh("Box");
    return mr;
  };
  MeshRenderer* first = part("First", root->GetTransform(), {0, 1, 0});
  first->GetGameObject().AddComponent<PushParentWhenSeen>();
  MeshRenderer* second = part("Second", root->GetTransform(), {1, 0, 0});
  MeshRenderer* third = part("Third", second->GetTransform(), {0, 0.5f, 0});
  // The parent's world times the local TRS, composed afresh.
  std::function<Matrix4(const Transform&)> fresh = [&](const Transform& t) {
    const Matrix4 local = Matrix4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    return t.Parent() ? fresh(*t.Parent()) * local : local;
  };
  auto expectPlaced = [&](const char* when) {
    for (MeshRenderer* mr : {first, second, third}) {
      SCOPED_TRACE(std::string(when) + ": " + mr->Name());
      const Bounds want = mr->GetMesh()->LocalBounds().Transformed(fresh(mr->GetTransform()));
      EXPECT_EQ(mr->WorldBounds().min, want.min);
      EXPECT_EQ(mr->WorldBounds().max, want.max);
    }
  };
  Step(1);
  ASSERT_TRUE(first->GetGameObject().GetComponent<PushParentWhenSeen>()->pushed);
  // The first part was placed before the push; next pass it is placed after it.
  for (MeshRenderer* mr : {second, third}) {
    SCOPED_TRACE(mr->Name());
    const Bounds want = mr->GetMesh()->LocalBounds().Transformed(fresh(mr->GetTransform()));
    EXPECT_EQ(mr->WorldBounds().min, want.min);
    EXPECT_EQ(mr->WorldBounds().max, want.max);
  }
  Step(1);
  expectPlaced("the next pass");
  second->GetTransform().SetLocalScale({2, 2, 2});
  root->GetTransform().SetLocalEulerAngles({0, 40, 0});
  Step(1);
  expectPlaced("after a turn and a scale");
  third->GetTransform().SetParent(&root->GetTransform(), false);
  Step(1);
  expectPlaced("after a re-parent");
}

TEST_F(VisibilityTest, FarOffPartsAreParkedOnTheirRootAndComeBackWithExactBounds) {
  // A model far behind the camera: its parts' bounds are not kept while only its root
  // moves, but every change that can move a part's box in another way, and every return
  // into view, gives the bounds of the chain composed afresh.
  GameObject* other = GameObject::Create("Other");
  other->GetTransform().SetPosition({2, 0, 12});
  GameObject* root = GameObject::Create("Walker");
  GameObject* mid = GameObject::Create("Mid");
  mid->GetTransform().SetParent(&root->GetTransform(), false);
  mid->GetTransform().SetLocalPosition({0, 1, 0});
  mid->GetTransform().SetLocalEulerAngles({0, 30, 10});
  GameObject* partGo = GameObject::Create("Part");
  partGo->GetTransform().SetParent(&mid->GetTransform(), false);
  partGo->GetTransform().SetLocalPosition({0.5f, 0, 0});
  partGo->GetTransform().SetLocalScale({2, 1, 1});
  partGo->AddComponent<SightRecorder>();
  auto* part = partGo->AddComponent<MeshRenderer>();
  part->SetMesh("Box");
  std::function<Matrix4(const Transform&)> fresh = [&](const Transform& t) {
    const Matrix4 local = Matrix4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    return t.Parent() ? fresh(*t.Parent()) * local : local;
  };
  auto exact = [&] {
    const Bounds want = part->GetMesh()->LocalBounds().Transformed(fresh(part->GetTransform()));
    return part->WorldBounds().min == want.min && part->WorldBounds().max == want.max;
  };
  auto expectExact = [&](const std::string& when) { EXPECT_TRUE(exact()) << when; };
  const Vector3 away{0, 0, -40}, inView{0, 0, 10};
  auto goAway = [&](const std::string& when) {
    root->GetTransform().SetPosition(away);
    Step(2);
    EXPECT_FALSE(part->IsVisible()) << when;
    EXPECT_EQ(part->Parking().anchor, &root->GetTransform()) << when << ": parked on its root";
    EXPECT_EQ(RenderModule::Get().SeenBy(*part, 2.0f), RenderModule::Seen::Far) << when;
  };
  struct Case {
    const char* name;
    std::function<void()> change;  // made far out of view
    bool staysParked;              // else the next pass places the part afresh
  };
  const Case cases[] = {
      {"the root walks and turns", [&] { root->GetTransform().SetPositionAndRotation({30, 5, -60}, Quaternion::Euler({10, 200, 0})); }, true},
      {"a part below the root moves", [&] { mid->GetTransform().SetLocalPosition({0, 3, 1}); }, false},
      {"the part turns", [&] { partGo->GetTransform().SetLocalEulerAngles({45, 0, 0}); }, false},
      {"the root grows", [&] { root->GetTransform().SetLocalScale({1.5f, 1.5f, 1.5f}); }, false},
      {"the mesh changes", [&] { part->SetMesh("Sphere"); }, false},
      {"the part is re-parented", [&] { partGo->GetTransform().SetParent(&root->GetTransform(), false); }, false},
  };
  for (const Case& c : cases) {
    goAway(std::string("before ") + c.name);
    c.change();
    Step(1);
    EXPECT_FALSE(part->IsVisible()) << c.name;
    EXPECT_NE(part->Parking().anchor, nullptr) << c.name << ": parked (again)";
    EXPECT_EQ(exact(), !c.staysParked) << c.name << ": kept bounds only while parked";
    root->GetTransform().SetPosition(inView);
    Step(1);
    EXPECT_TRUE(part->IsVisible()) << c.name;
    expectExact(std::string(c.name) + ", back in view");
  }
  // Taken under a root in view while parked: seen in the very next pass.
  goAway("before moving to another root");
  partGo->GetTransform().SetParent(&other->GetTransform(), false);
  Step(1);
  EXPECT_TRUE(part->IsVisible());
  expectExact("under another root");
  // Just behind the camera, within the margin the animator asks about: not parked, and near.
  partGo->GetTransform().SetParent(&root->GetTransform(), false);
  partGo->GetTransform().SetLocalPosition({});
  root->GetTransform().SetPosition({0, 0, -1.5f});
  Step(2);
  EXPECT_FALSE(part->IsVisible());
  EXPECT_EQ(part->Parking().anchor, nullptr);
  EXPECT_EQ(RenderModule::Get().SeenBy(*part, 2.0f), RenderModule::Seen::Near);
}

QM_REGISTER_COMPONENT(SightRecorder);
QM_REGISTER_COMPONENT(PushParentWhenSeen);

}  // namespace
