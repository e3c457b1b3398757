#include <gtest/gtest.h>

#include <string>
#include <vector>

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

QM_REGISTER_COMPONENT(SightRecorder);

}  // namespace
