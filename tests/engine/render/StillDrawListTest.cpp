// What the render module hands a drawing back end: still renderers merged into batches and
// still shadow casters apart from moving ones, checked against a back end that records the
// lists of every view it is given.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Recorded {
  std::vector<DrawItem> drawn;  // opaque items, merged batches opened into their members
  size_t mergedItems = 0, mergedCasters = 0;
  std::vector<DrawItem> movers, still;
  uint64_t stillRevision = 0;
};

// Draws nothing, but says it does, so that the module builds its lists.
class RecordingBackend final : public RenderBackend {
 public:
  explicit RecordingBackend(Recorded& out) : m_Out(out) {}
  const char* Name() const override { return "recording"; }
  bool Draws() const override { return true; }
  void DrawView(const ViewData& v) override {
    m_Out = {};
    for (const DrawItem& d : *v.opaque) {
      if (!d.merged) {
        m_Out.drawn.push_back(d);
        continue;
      }
      ++m_Out.mergedItems;
      for (const DrawItem& m : d.merged->members) m_Out.drawn.push_back(m);
    }
    m_Out.movers = *v.casters;
    for (const DrawItem& d : *v.stillCasters) {
      if (!d.merged) {
        m_Out.still.push_back(d);
        continue;
      }
      ++m_Out.mergedCasters;
      EXPECT_TRUE(d.merged->castsShadows);
      for (const DrawItem& m : d.merged->members) m_Out.still.push_back(m);
    }
    m_Out.stillRevision = v.stillCastersRevision;
  }

 private:
  Recorded& m_Out;
};

bool SameWorld(const Matrix4& a, const Matrix4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

class StillDrawListTest : public qmtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RenderModule::Get().SetBackend(std::make_unique<RecordingBackend>(m_Rec));
    GameObject* cam = GameObject::Create("Cam");
    cam->GetTransform().SetPosition({0, 4, -12});
    cam->GetTransform().SetEulerAngles({15, 0, 0});
    cam->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
  }
  MeshRenderer* MakeBox(const std::string& name, Vector3 pos, const char* color, const char* mesh = "Box") {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetPosition(pos);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->SetMesh(mesh);
    mr->SetMaterial(Material::FromHex(color));
    m_Boxes.push_back(mr);
    return mr;
  }
  // A grid of boxes in three colours, with a striped one and a glass one among them.
  void MakeGrid() {
    const char* colors[] = {"#ff5a5f", "#3d8bff", "#4cd07d"};
    for (int i = 0; i < 36; ++i)
      MakeBox("B" + std::to_string(i), {-6.0f + 2.0f * static_cast<float>(i % 6), 0.5f, -2.0f + 2.5f * static_cast<float>(i / 6)},
              colors[i % 3]);
    auto striped = std::make_shared<Material>();
    striped->stripes = true;
    MakeBox("Striped", {0, 2, 0}, "#ffffff")->SetMaterial(striped);
    MakeBox("Glass", {2, 2, 0}, "#8fe3ffaa");
  }
  // Every renderer the camera sees is drawn exactly once, where it is now and in its own
  // colour; nothing else is drawn.
  void ExpectDrawnAsSeen(const std::string& when) {
    size_t seen = 0;
    for (MeshRenderer* mr : m_Boxes) {
      if (!mr->IsVisible() || mr->SharedMaterial()->IsTransparent()) continue;
      ++seen;
      int times = 0;
      for (const DrawItem& d : m_Rec.drawn)
        if (SameWorld(d.world, mr->World()) && d.mesh == mr->GetMesh().get()) {
          ++times;
          EXPECT_EQ(d.tint, mr->SharedMaterial()->color * mr->GetColor()) << when << ": " << mr->Name();
        }
      EXPECT_EQ(times, 1) << when << ": " << mr->Name() << " drawn " << times << " times";
    }
    EXPECT_EQ(m_Rec.drawn.size(), seen) << when << ": something drawn that is not seen where it is";
  }
  Recorded m_Rec;
  std::vector<MeshRenderer*> m_Boxes;
};

TEST_F(StillDrawListTest, MergedBatchesDrawEverySeenRendererOnceWhereItIs) {
  MakeGrid();
  Step(2);
  EXPECT_EQ(m_Rec.mergedItems, 0u) << "nothing is still yet";
  ExpectDrawnAsSeen("before anything is still");
  Step(static_cast<int>(RenderModule::kStillFrames) + 1);
  EXPECT_GT(m_Rec.mergedItems, 0u);
  EXPECT_LT(m_Rec.mergedItems + 6, m_Rec.drawn.size()) << "the still boxes are merged into a few batches";
  for (const MergedBatch& b : RenderModule::Get().StillBatches()) {
    EXPECT_GE(b.members.size(), 2u);
    for (const DrawItem& d : b.members) EXPECT_FALSE(d.material->stripes) << "stripes lie in the object's own space";
  }
  ExpectDrawnAsSeen("all still");

  // Each change reaches the picture in the frame it happens, and the batch is whole again
  // once the renderer has stood still long enough.
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"moved", [&] { m_Boxes[7]->GetTransform().SetPosition({-1, 1.5f, 1}); }},
      {"tinted", [&] { m_Boxes[8]->SetColor(Color(0.5f, 0.5f, 0.5f, 1)); }},
      {"given another material", [&] { m_Boxes[9]->SetMaterial(Material::FromHex("#a970ff")); }},
      {"hidden", [&] { m_Boxes[10]->GetGameObject().SetActive(false); }},
      {"shown again", [&] { m_Boxes[10]->GetGameObject().SetActive(true); }},
      {"moved out of sight", [&] { m_Boxes[11]->GetTransform().SetPosition({0, 0, -40}); }},
  };
  for (const Case& c : cases) {
    c.change();
    Step(1);
    ExpectDrawnAsSeen(std::string(c.what) + ", the frame after");
    Step(static_cast<int>(RenderModule::kStillFrames) + 1);
    ExpectDrawnAsSeen(std::string(c.what) + ", still again");
  }
  // A box added where others stand joins them once still, and a destroyed one leaves
  // (it goes in the sweep at the end of the frame it is destroyed in).
  MakeBox("Late", {-5, 0.5f, -1}, "#ff5a5f");
  Object::Destroy(&m_Boxes[12]->GetGameObject());
  Step(1);
  m_Boxes.erase(m_Boxes.begin() + 12);
  Step(1);
  ExpectDrawnAsSeen("a box added and one destroyed");
  Step(static_cast<int>(RenderModule::kStillFrames) + 1);
  ExpectDrawnAsSeen("the added box still");

  RenderModule::Get().SetMergeStill(false);
  Step(2);
  EXPECT_EQ(m_Rec.mergedItems, 0u);
  ExpectDrawnAsSeen("merging off");
}

TEST_F(StillDrawListTest, StillCastersChangeTheirRevisionWhenOneOfThemChanges) {
  MakeGrid();
  Step(static_cast<int>(RenderModule::kStillFrames) + 2);
  ASSERT_FALSE(m_Rec.still.empty());
  EXPECT_TRUE(m_Rec.movers.empty()) << "nothing moves";
  uint64_t revision = m_Rec.stillRevision;
  Step(5);
  EXPECT_EQ(m_Rec.stillRevision, revision) << "a still scene keeps its revision";

  EXPECT_GT(m_Rec.mergedCasters, 0u) << "still boxes cast as merged batches";
  auto inList = [](const std::vector<DrawItem>& list, const MeshRenderer& mr) {
    for (const DrawItem& d : list)
      if (SameWorld(d.world, mr.World()) && d.mesh == mr.GetMesh().get()) return true;
    return false;
  };
  struct Case {
    const char* what;
    // Makes the change; returns the renderer that casts from the movers' list until it
    // stands still again (null: none).
    std::function<MeshRenderer*()> change;
    bool changesNow;  // false: the still list changes only once the renderer stands still
  };
  const Case cases[] = {
      {"moved", [&] { m_Boxes[3]->GetTransform().SetPosition({-2, 3, 2}); return m_Boxes[3]; }, true},
      {"no longer casting", [&] { m_Boxes[4]->SetCastShadows(false); return nullptr; }, true},
      {"casting again", [&] { m_Boxes[4]->SetCastShadows(true); return nullptr; }, true},
      {"hidden", [&] { m_Boxes[5]->GetGameObject().SetActive(false); return nullptr; }, true},
      {"shown again", [&] { m_Boxes[5]->GetGameObject().SetActive(true); return nullptr; }, true},
      {"given another mesh", [&] { m_Boxes[6]->SetMesh("Sphere"); return m_Boxes[6]; }, true},
      {"added", [&] { return MakeBox("LateCaster", {4, 0.5f, 4}, "#3d8bff"); }, false},
  };
  for (const Case& c : cases) {
    MeshRenderer* mover = c.change();
    Step(1);
    if (c.changesNow) EXPECT_NE(m_Rec.stillRevision, revision) << c.what << ": the still casters changed";
    else EXPECT_EQ(m_Rec.stillRevision, revision) << c.what << ": not among the still casters yet";
    revision = m_Rec.stillRevision;
    if (mover) {
      EXPECT_TRUE(inList(m_Rec.movers, *mover)) << c.what << ": casts where it is now, from the movers";
      EXPECT_FALSE(inList(m_Rec.still, *mover)) << c.what;
    }
    // Every still caster casts exactly once, and nothing casts that does not.
    for (MeshRenderer* mr : m_Boxes) {
      const bool casts = mr->GetGameObject().ActiveInHierarchy() && mr->CastShadows() && !mr->SharedMaterial()->IsTransparent();
      EXPECT_EQ(inList(m_Rec.still, *mr) || inList(m_Rec.movers, *mr), casts) << c.what << ": " << mr->Name();
    }
    Step(static_cast<int>(RenderModule::kStillFrames) + 1);
    if (mover) {
      EXPECT_TRUE(inList(m_Rec.still, *mover)) << c.what << ": still again";
      EXPECT_NE(m_Rec.stillRevision, revision) << c.what << ": joined the still casters";
    }
    revision = m_Rec.stillRevision;
    Step(2);
    EXPECT_EQ(m_Rec.stillRevision, revision) << c.what << ": settled";
  }
  // A box that keeps moving never joins the still ones and always casts where it is.
  MeshRenderer* bobbing = m_Boxes[2];
  for (int f = 0; f < 40; ++f) {
    bobbing->GetTransform().SetPosition({-2, 0.6f + 0.01f * static_cast<float>(f), -2});
    Step(1);
    ASSERT_TRUE(inList(m_Rec.movers, *bobbing)) << "frame " << f;
    ASSERT_FALSE(inList(m_Rec.still, *bobbing)) << "frame " << f;
  }
}

TEST_F(StillDrawListTest, AParkedRendererIsNeitherDrawnNorCastWhereItWasParked) {
  // Far behind the camera a model and a box beside it are parked: their kept world is the
  // one they were parked with. The model's root then walks far off to the side, and the
  // camera turns round to where the model stood: the box is drawn there again, the model
  // is not, neither in a batch with the box nor as a caster.
  GameObject* cam = GameObject::Find("Cam");
  ASSERT_NE(cam, nullptr);
  MeshRenderer* walker = MakeBox("Walker", {0, 0.5f, -150}, "#ff5a5f");
  MeshRenderer* beside = MakeBox("Beside", {1.5f, 0.5f, -150}, "#ff5a5f");
  Step(static_cast<int>(RenderModule::kStillFrames) + 2);
  ASSERT_NE(walker->Parking().anchor, nullptr) << "far out of view and of the shadow map";
  ASSERT_NE(beside->Parking().anchor, nullptr);
  const Matrix4 parkedAt = walker->World();
  walker->GetTransform().SetPosition({600, 0.5f, -150});
  Step(2);
  EXPECT_NE(walker->Parking().anchor, nullptr) << "still far from every view";
  cam->GetTransform().SetEulerAngles({15, 180, 0});
  for (int f = 0; f < static_cast<int>(RenderModule::kStillFrames) + 3; ++f) {
    Step(1);
    ASSERT_TRUE(beside->IsVisible()) << "frame " << f;
    ASSERT_NE(walker->Parking().anchor, nullptr) << "frame " << f;
    auto at = [&](const std::vector<DrawItem>& list) {
      for (const DrawItem& d : list)
        if (SameWorld(d.world, parkedAt)) return true;
      return false;
    };
    EXPECT_FALSE(at(m_Rec.drawn)) << "frame " << f << ": drawn where it was parked";
    EXPECT_FALSE(at(m_Rec.movers) || at(m_Rec.still)) << "frame " << f << ": cast where it was parked";
  }
  ExpectDrawnAsSeen("turned round");
}

}  // namespace
