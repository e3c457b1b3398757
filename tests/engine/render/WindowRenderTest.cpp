// Renders through the window front end with SDL's offscreen driver (Mesa's software GL
// through EGL, no display needed). Where no GL context can be made the tests skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrontEnd.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::unique_ptr<FrontEnd> OpenOffscreenWindow(Engine& eng, int width, int height) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto fe = FrontEnd::CreateWindow();
  if (!fe) return nullptr;
  FrontEndOptions o;
  o.width = width;
  o.height = height;
  o.vsync = false;
  if (!fe->Init(eng, o)) return nullptr;
  return fe;
}

struct Pixel {
  int r, g, b;
  int Luma() const { return (r * 3 + g * 6 + b) / 10; }
};

class WindowRenderTest : public qmtest::EngineTest {
 protected:
  Pixel At(const std::vector<uint8_t>& rgba, int w, Vector3 screen) {
    int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
  }

  // Runs `frames` frames and reads the last one back.
  void ReadBackAfter(int frames, FrontEnd& fe, GLRenderBackend& gl, std::vector<uint8_t>& rgba) {
    int w = 0, h = 0;
    for (int i = 0; i < frames; ++i) {
      ASSERT_TRUE(fe.BeginFrame());
      Eng().Tick(1.0f / 60.0f);
      if (i == frames - 1) { ASSERT_TRUE(gl.ReadPixels(rgba, w, h)); }
      fe.EndFrame();
    }
    ASSERT_EQ(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, rgba.size());
  }

  // The largest colour channel difference of two read-backs, and how many channels differ by more than 1.
  struct Difference {
    int worst = 0;
    size_t differing = 0;
  };
  static Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    for (size_t i = 0; i < a.size() && i < b.size(); i += 4)
      for (size_t c = 0; c < 3; ++c) {
        int diff = std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c]));
        d.worst = std::max(d.worst, diff);
        if (diff > 1) ++d.differing;
      }
    return d;
  }
};

TEST_F(WindowRenderTest, GalleryShowsSkyGradientRedBoxAndShadows) {
  auto fe = OpenOffscreenWindow(Eng(), 640, 360);
  if (!fe) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here (SDL offscreen driver with Mesa EGL); render checks skipped";
  Eng().Scenes().LoadSceneAsync("Gallery");
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(fe->BeginFrame());
    Eng().Tick(1.0f / 60.0f);
    if (i == 3) {
      ASSERT_TRUE(RenderModule::Get().Backend().ReadPixels(rgba, w, h));
    }
    fe->EndFrame();
  }
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 360);
  Camera* cam = Camera::Main();
  ASSERT_TRUE(cam);
  EXPECT_LT(RenderModule::Get().LastDrawCalls(), 60) << "the gallery batches into a few dozen draws";

  // Sky: blue at the top of the picture, pink just above the horizon.
  Vector3 horizon = cam->WorldToScreenPoint(cam->GetTransform().Position() + Vector3(0, 0, 2000));
  Pixel top = At(rgba, w, {320, 2, 0});
  Pixel low = At(rgba, w, {320, horizon.y - 6, 0});
  EXPECT_GT(top.b - top.r, 40) << "top " << top.r << "," << top.g << "," << top.b;
  EXPECT_GT(low.r - low.b, -5) << "near the horizon " << low.r << "," << low.g << "," << low.b;
  EXPECT_GT(top.b - top.r, low.b - low.r + 40);

  // The red box where the camera says it is (the middle of its sunlit top).
  GameObject* box = GameObject::Find("RedBox");
  ASSERT_TRUE(box);
  Pixel red = At(rgba, w, cam->WorldToScreenPoint(box->GetTransform().Position() + Vector3(0, 0.75f, 0)));
  EXPECT_GT(red.r, 150);
  EXPECT_LT(red.g, 100);
  EXPECT_LT(red.b, 100);

  // The yellow ball's shadow on the floor against open floor on its sunny side. A
  // sphere's shadow is an ellipse around the projection of its centre, stretched along
  // the light by 1 / sin(elevation); sample inside its far half, which the ball does
  // not hide from the camera.
  Light* sun = RenderModule::Get().Sun();
  ASSERT_TRUE(sun);
  Vector3 dir = sun->GetTransform().Forward();
  Transform& ball = GameObject::Find("Ball")->GetTransform();
  float radius = ball.LossyScale().x * 0.5f;
  Vector3 centre = ball.Position() + dir * (-ball.Position().y / dir.y);
  Vector3 along = Vector3(dir.x, 0, dir.z).Normalized();
  Vector3 shadow = centre + along * (0.6f * radius / -dir.y);
  Vector3 lit = centre - along * (2.0f * radius);
  Pixel dark = At(rgba, w, cam->WorldToScreenPoint(shadow));
  Pixel bright = At(rgba, w, cam->WorldToScreenPoint(lit));
  EXPECT_LT(dark.Luma() + 25, bright.Luma()) << "shadow " << dark.Luma() << " vs lit " << bright.Luma();
  fe->Shutdown();
}

// Moves while seen and turns back when it leaves every camera's view, so its path
// depends on visibility as well as on time.
class Wanderer final : public Component {
 public:
  void Reflect(FieldVisitor& v) override { v("speed", m_Speed); }
  void Update() override {
    float dt = Clock::Current()->DeltaTime();
    GetTransform().Translate(Vector3(m_Speed * m_Dir * dt, 0, 0), Space::World);
    if (m_Seen) GetTransform().Rotate(Vector3(0, 90 * dt, 0));
  }
  void OnBecameVisible() override { m_Seen = true; }
  void OnBecameInvisible() override {
    m_Seen = false;
    m_Dir = -m_Dir;
  }

 private:
  float m_Speed = 1.0f;
  float m_Dir = 1.0f;
  bool m_Seen = false;
};
QM_REGISTER_COMPONENT(Wanderer);

struct Pose {
  Vector3 position;
  Quaternion rotation;
};

std::vector<std::vector<Pose>> RunWanderers(Engine& eng, FrontEnd& fe, int frames) {
  eng.Scenes().LoadSceneAsync("Wander");
  for (int f = 0; f < 2; ++f) {  // the load completes at the end of the second frame
    fe.BeginFrame();
    eng.Tick(1.0f / 30.0f);
    fe.EndFrame();
  }
  std::vector<std::vector<Pose>> out;
  for (int f = 0; f < frames; ++f) {
    if (!fe.BeginFrame()) break;
    eng.Tick(1.0f / 30.0f);
    fe.EndFrame();
    std::vector<Pose> poses;
    for (const char* n : {"W0", "W1", "W2", "W3"})
      if (GameObject* go = GameObject::Find(n)) poses.push_back({go->GetTransform().Position(), go->GetTransform().Rotation()});
    out.push_back(poses);
  }
  fe.Shutdown();
  return out;
}

TEST_F(WindowRenderTest, HeadlessAndWindowStepTheSameSceneToTheSameTransforms) {
  WriteAsset("Scenes/Wander.json", R"({ "objects": [
      { "name": "Cam", "transform": { "position": [0, 0, -10] }, "components": [ { "type": "Camera", "fieldOfView": 40 } ] },
      { "name": "W0", "transform": { "position": [0, 0, 0] }, "components": [ { "type": "MeshRenderer", "mesh": "Box" }, { "type": "Wanderer", "speed": 4 } ] },
      { "name": "W1", "transform": { "position": [-3, 1, 2] }, "components": [ { "type": "MeshRenderer", "mesh": "Sphere" }, { "type": "Wanderer", "speed": -6 } ] },
      { "name": "W2", "transform": { "position": [20, 0, 0] }, "components": [ { "type": "MeshRenderer", "mesh": "Capsule" }, { "type": "Wanderer", "speed": -2 } ] },
      { "name": "W3", "transform": { "position": [0, -2, 5] }, "components": [ { "type": "ParticleSystem", "loop": true, "rate": 20 }, { "type": "Wanderer", "speed": 3 } ] } ] })");
  const int frames = 150;
  std::vector<std::vector<Pose>> headless, window;
  {
    auto fe = FrontEnd::CreateHeadless();
    FrontEndOptions o;
    ASSERT_TRUE(fe->Init(Eng(), o));
    headless = RunWanderers(Eng(), *fe, frames);
  }
  {
    Engine second;  // current until it goes out of scope
    auto fe = OpenOffscreenWindow(second, 640, 360);  // same 16:9 view as headless 1920 x 1080
    if (!fe) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here; front-end parity skipped";
    window = RunWanderers(second, *fe, frames);
  }
  ASSERT_EQ(headless.size(), static_cast<size_t>(frames));
  ASSERT_EQ(window.size(), headless.size());
  bool turned = false;
  for (int f = 0; f < frames; ++f) {
    ASSERT_EQ(headless[f].size(), 4u);
    ASSERT_EQ(window[f].size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      ASSERT_EQ(headless[f][i].position, window[f][i].position) << "frame " << f << " object " << i;
      ASSERT_TRUE(headless[f][i].rotation == window[f][i].rotation) << "frame " << f << " object " << i;
    }
    if (f > 0 && headless[f][0].position.x < headless[f - 1][0].position.x) turned = true;
  }
  EXPECT_TRUE(turned) << "the scene must exercise visibility changes to mean something";
}

// The read-back must show the window's antialiased edges: a white card turned 30 degrees
// on black, unlit and out of the fog, has only pure black and pure white pixels unless
// the multisampled window is resolved before it is read, or, in a window without
// multisampling (software renderers), unless the edge-smoothing pass reached the window.
TEST_F(WindowRenderTest, ReadBackKeepsTheWindowsAntialiasedEdges) {
  WriteAsset("Materials/FlatWhite.json", R"({ "mode": "unlit", "color": "#ffffff" })");
  WriteAsset("Scenes/Card.json", R"({ "objects": [
      { "name": "Cam", "transform": { "position": [0, 0, -10] },
        "components": [ { "type": "Camera", "fieldOfView": 40, "skyGradient": false, "clearColor": "#000000",
                          "fogStart": 1000, "fogEnd": 2000 } ] },
      { "name": "Card", "transform": { "rotation": [0, 0, 30], "scale": [3, 3, 0.1] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["Materials/FlatWhite"], "castShadows": false } ] } ] })");
  auto fe = OpenOffscreenWindow(Eng(), 320, 240);
  if (!fe) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here; read-back check skipped";
  Eng().Scenes().LoadSceneAsync("Card");
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(fe->BeginFrame());
    Eng().Tick(1.0f / 60.0f);
    if (i == 3) { ASSERT_TRUE(RenderModule::Get().Backend().ReadPixels(rgba, w, h)); }
    fe->EndFrame();
  }
  fe->Shutdown();
  ASSERT_EQ(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, rgba.size());
  int white = 0, between = 0;
  for (size_t i = 0; i < rgba.size(); i += 4) {
    if (rgba[i] > 240) ++white;
    else if (rgba[i] > 20) ++between;
  }
  EXPECT_GT(white, 2000) << "the card is on screen";
  // Its four slanted edges are a few hundred pixels long; most of them are partly covered.
  EXPECT_GT(between, 200) << "edge pixels between black and white: the read-back shows aliased edges";
}

// A software renderer draws each material with a lit shader variant that leaves out the
// features the material does not use. The picture must be the one the full program draws:
// a still scene with a sunlit floor taking shadows, plain, glossy, striped, pictured,
// unlit and transparent boxes, read back once with the variants and once without.
TEST_F(WindowRenderTest, LitVariantsDrawWhatTheFullShaderDraws) {
  WriteAsset("Materials/VStripes.json", R"({ "color": "#ff3b3b", "gloss": 0.5,
      "stripes": { "color": "#ffffff", "width": 0.3, "direction": [1, 0.6, 0] } })");
  WriteAsset("Materials/VUnlit.json", R"({ "mode": "unlit", "color": "#55cc77" })");
  WriteAsset("Materials/VGlass.json", R"({ "mode": "transparent", "color": "#8fe3ffaa", "gloss": 0.9 })");
  WriteAsset("Scenes/Variants.json", R"({ "objects": [
      { "name": "Cam", "transform": { "position": [0, 3, -8], "rotation": [15, 0, 0] },
        "components": [ { "type": "Camera", "fieldOfView": 50, "skyTop": "#5db8f2", "skyBottom": "#fde4f1",
                          "fogStart": 8, "fogEnd": 40 } ] },
      { "name": "Sun", "transform": { "rotation": [50, 35, 0] },
        "components": [ { "type": "Light", "shadows": true, "shadowStrength": 0.6, "shadowDistance": 30 } ] },
      { "name": "Floor", "transform": { "scale": [20, 0.2, 20] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["#fff1dc"] } ] },
      { "name": "Plain", "transform": { "position": [-2.4, 1, 0] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["#3d8bff"] } ] },
      { "name": "Striped", "transform": { "position": [-0.8, 1, 0], "rotation": [0, 30, 0] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["Materials/VStripes"] } ] },
      { "name": "Unlit", "transform": { "position": [0.8, 1, 0] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["Materials/VUnlit"] } ] },
      { "name": "Glass", "transform": { "position": [2.4, 1, 0] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["Materials/VGlass"] } ] } ] })");
  auto fe = OpenOffscreenWindow(Eng(), 320, 180);
  if (!fe) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here; variant check skipped";
  auto* gl = dynamic_cast<GLRenderBackend*>(&RenderModule::Get().Backend());
  ASSERT_TRUE(gl);
  EXPECT_EQ(gl->LitVariants(), GLRenderBackend::SoftwareRasteriser());
  Eng().Scenes().LoadSceneAsync("Variants");
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(fe->BeginFrame());
    Eng().Tick(1.0f / 60.0f);
    fe->EndFrame();
  }
  // A pictured box, lit and unlit (one orange texel: the same whatever the box's UVs).
  auto picture = std::make_shared<TextureData>();
  picture->Resize(1, 1);
  picture->rgba = {255, 120, 30, 255};
  auto pictured = std::make_shared<Material>();
  pictured->texture = picture;
  auto picturedUnlit = std::make_shared<Material>(*pictured);
  picturedUnlit->mode = MaterialMode::Unlit;
  const MaterialPtr pictures[2] = {pictured, picturedUnlit};
  for (int k = 0; k < 2; ++k) {
    GameObject* go = GameObject::Create("Pictured" + std::to_string(k));
    go->GetTransform().SetLocalPosition({-0.8f + 1.6f * static_cast<float>(k), 2.6f, 0.5f});
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->SetMesh("Box");
    mr->SetMaterial(pictures[k]);
  }
  auto frame = [&](bool variants, std::vector<uint8_t>& rgba) {
    gl->SetLitVariants(variants);
    ReadBackAfter(2, *fe, *gl, rgba);
  };
  std::vector<uint8_t> withVariants, full;
  frame(true, withVariants);
  frame(false, full);
  fe->Shutdown();
  ASSERT_EQ(withVariants.size(), full.size());
  int orange = 0;
  for (size_t i = 0; i < full.size(); i += 4)
    if (full[i] > 180 && full[i + 1] > 60 && full[i + 1] < 140 && full[i + 2] < 60) ++orange;
  EXPECT_GT(orange, 100) << "the pictured boxes show their picture";
  const Difference d = Compare(withVariants, full);
  EXPECT_LE(d.worst, 1) << d.differing << " channel values differ by more than 1";
}

// Without multisampling the edge smoothing runs in two steps: edges are found and marked
// in the window's depth buffer, then smoothed behind the depth test. The picture must be
// the one-step picture, smoothed edges included: a slanted card and a lit, shadowed,
// striped box in the fog, read back once each way.
TEST_F(WindowRenderTest, TwoStepEdgeSmoothingDrawsWhatOneStepDraws) {
  WriteAsset("Materials/EWhite.json", R"({ "mode": "unlit", "color": "#ffffff" })");
  WriteAsset("Materials/EStripes.json", R"({ "color": "#ff3b3b", "gloss": 0.5,
      "stripes": { "color": "#ffffff", "width": 0.3, "direction": [1, 0.6, 0] } })");
  WriteAsset("Scenes/Edges.json", R"({ "objects": [
      { "name": "Cam", "transform": { "position": [0, 3, -8], "rotation": [15, 0, 0] },
        "components": [ { "type": "Camera", "fieldOfView": 50, "skyTop": "#5db8f2", "skyBottom": "#fde4f1",
                          "fogStart": 8, "fogEnd": 40 } ] },
      { "name": "Sun", "transform": { "rotation": [50, 35, 0] },
        "components": [ { "type": "Light", "shadows": true, "shadowStrength": 0.6, "shadowDistance": 30 } ] },
      { "name": "Floor", "transform": { "scale": [20, 0.2, 20] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["#fff1dc"] } ] },
      { "name": "Card", "transform": { "position": [-1.5, 2.5, 0], "rotation": [0, 0, 30], "scale": [2, 2, 0.1] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["Materials/EWhite"] } ] },
      { "name": "Striped", "transform": { "position": [1.5, 1, 0], "rotation": [0, 30, 0] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["Materials/EStripes"] } ] } ] })");
  auto fe = OpenOffscreenWindow(Eng(), 320, 180);
  if (!fe) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here; smoothing check skipped";
  auto* gl = dynamic_cast<GLRenderBackend*>(&RenderModule::Get().Backend());
  ASSERT_TRUE(gl);
  if (!gl->TwoStepSmoothing()) {
    fe->Shutdown();
    GTEST_SKIP() << "this window is multisampled or has no depth buffer: the smoothing does not run in two steps";
  }
  Eng().Scenes().LoadSceneAsync("Edges");
  auto frame = [&](bool twoSteps, std::vector<uint8_t>& rgba) {
    gl->SetTwoStepSmoothing(twoSteps);
    ASSERT_EQ(gl->TwoStepSmoothing(), twoSteps);
    ReadBackAfter(3, *fe, *gl, rgba);
  };
  std::vector<uint8_t> twoSteps, oneStep;
  frame(true, twoSteps);
  frame(false, oneStep);
  fe->Shutdown();
  ASSERT_EQ(twoSteps.size(), oneStep.size());
  const Difference d = Compare(twoSteps, oneStep);
  EXPECT_LE(d.worst, 1) << d.differing << " channel values differ by more than 1";
}

// Materials that differ only in colour are drawn as one batch, their colours riding in each
// instance's tint; materials that differ in anything else keep their own look. A plain red,
// a plain blue and a red box with white stripes side by side: each shows its own colours.
TEST_F(WindowRenderTest, BatchedMaterialsKeepTheirOwnLook) {
  WriteAsset("Materials/BStripes.json", R"({ "color": "#ff3b3b",
      "stripes": { "color": "#ffffff", "width": 0.2, "direction": [1, 0, 0] } })");
  WriteAsset("Scenes/Batches.json", R"({ "objects": [
      { "name": "Cam", "transform": { "position": [0, 1.5, -6] },
        "components": [ { "type": "Camera", "fieldOfView": 50, "skyTop": "#5db8f2", "skyBottom": "#fde4f1",
                          "fogStart": 30, "fogEnd": 60 } ] },
      { "name": "Sun", "transform": { "rotation": [40, 20, 0] },
        "components": [ { "type": "Light", "shadows": true, "shadowStrength": 0.6, "shadowDistance": 30 } ] },
      { "name": "Floor", "transform": { "scale": [20, 0.2, 20] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["#fff1dc"] } ] },
      { "name": "RedPlain", "transform": { "position": [-1.6, 1, 0] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["#ff3b3b"] } ] },
      { "name": "BluePlain", "transform": { "position": [0, 1, 0] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["#3d8bff"] } ] },
      { "name": "RedStriped", "transform": { "position": [1.6, 1, 0] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["Materials/BStripes"] } ] } ] })");
  auto fe = OpenOffscreenWindow(Eng(), 320, 180);
  if (!fe) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here; batching check skipped";
  auto* gl = dynamic_cast<GLRenderBackend*>(&RenderModule::Get().Backend());
  ASSERT_TRUE(gl);
  Eng().Scenes().LoadSceneAsync("Batches");
  std::vector<uint8_t> rgba;
  ReadBackAfter(3, *fe, *gl, rgba);
  Camera* cam = Camera::Main();
  ASSERT_TRUE(cam);
  // Across the middle of each box's face towards the camera: how many pixels are red,
  // blue and white.
  struct Counts {
    int red = 0, blue = 0, white = 0;
  };
  auto across = [&](const char* name) {
    Counts c;
    Vector3 centre = GameObject::Find(name)->GetTransform().Position() + Vector3(0, 0, -0.5f);
    for (int k = -8; k <= 8; ++k) {
      Pixel p = At(rgba, 320, cam->WorldToScreenPoint(centre + Vector3(0.05f * static_cast<float>(k), 0, 0)));
      if (p.r > p.g + 60 && p.r > p.b + 60) ++c.red;
      else if (p.b > p.r + 60) ++c.blue;
      else if (std::min(p.r, std::min(p.g, p.b)) > 110 && p.r - p.b < 40) ++c.white;
    }
    return c;
  };
  Counts red = across("RedPlain"), blue = across("BluePlain"), striped = across("RedStriped");
  fe->Shutdown();
  EXPECT_EQ(red.red, 17) << "the plain red box: " << red.blue << " blue, " << red.white << " white";
  EXPECT_EQ(blue.blue, 17) << "the blue box: " << blue.red << " red, " << blue.white << " white";
  EXPECT_GE(striped.red, 4) << "the striped box shows its red";
  EXPECT_GE(striped.white, 4) << "the striped box shows its white stripes";
}

// Still renderers' shadows come from a kept map, drawn again only when one of them or the
// sun's fit changes, and still boxes are drawn as merged meshes. Each frame must look as it
// does with both switched off: a still scene, a still box that moves (its shadow goes with
// it in the same frame), a box that keeps moving, and a camera that moves and stops.
TEST_F(WindowRenderTest, KeptShadowsAndMergedBoxesDrawWhatFreshOnesDraw) {
  std::string objects = R"(
      { "name": "Cam", "transform": { "position": [0, 4, -10], "rotation": [20, 0, 0] },
        "components": [ { "type": "Camera", "fieldOfView": 50, "skyTop": "#5db8f2", "skyBottom": "#fde4f1",
                          "fogStart": 20, "fogEnd": 60 } ] },
      { "name": "Sun", "transform": { "rotation": [50, 35, 0] },
        "components": [ { "type": "Light", "shadows": true, "shadowStrength": 0.6, "shadowDistance": 30 } ] },
      { "name": "Floor", "transform": { "scale": [24, 0.2, 24] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["#fff1dc"] } ] })";
  const char* colors[] = {"#ff3b3b", "#3d8bff", "#4cd07d"};
  for (int i = 0; i < 24; ++i)
    objects += ",\n{ \"name\": \"K" + std::to_string(i) + "\", \"transform\": { \"position\": [" +
               std::to_string(-5.0f + 2.0f * static_cast<float>(i % 6)) + ", 0.6, " + std::to_string(-1.0f + 2.0f * static_cast<float>(i / 6)) +
               "], \"rotation\": [0, " + std::to_string(i * 17 % 90) + ", 0] }, \"components\": [ { \"type\": \"MeshRenderer\", \"mesh\": \"Box\", \"materials\": [\"" +
               colors[i % 3] + "\"] } ] }";
  WriteAsset("Scenes/Kept.json", "{ \"objects\": [" + objects + "] }");
  auto fe = OpenOffscreenWindow(Eng(), 320, 180);
  if (!fe) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here; kept-shadow check skipped";
  auto* gl = dynamic_cast<GLRenderBackend*>(&RenderModule::Get().Backend());
  ASSERT_TRUE(gl);
  ASSERT_TRUE(gl->KeptShadows()) << "on by default";
  RenderModule& render = RenderModule::Get();
  Eng().Scenes().LoadSceneAsync("Kept");
  std::vector<uint8_t> kept, fresh;
  // The same frame both ways: drawn with keeping and merging on, then drawn again with
  // both off (the module rebuilds its batches at the end of a frame, hence two frames).
  auto both = [&](const char* what) {
    gl->SetKeptShadows(true);
    render.SetMergeStill(true);
    ReadBackAfter(1, *fe, *gl, kept);
    gl->SetKeptShadows(false);
    render.SetMergeStill(false);
    ReadBackAfter(2, *fe, *gl, fresh);
    gl->SetKeptShadows(true);
    render.SetMergeStill(true);
    ReadBackAfter(1, *fe, *gl, kept);  // back to merged batches for the next step
    ReadBackAfter(1, *fe, *gl, kept);
    const Difference d = Compare(kept, fresh);
    EXPECT_LE(d.differing, 12u) << what << ": worst " << d.worst;
  };
  ReadBackAfter(static_cast<int>(RenderModule::kStillFrames) + 4, *fe, *gl, kept);
  EXPECT_FALSE(render.StillBatches().empty()) << "the still boxes are merged";
  const int redraws = gl->KeptShadowRedraws();
  EXPECT_GE(redraws, 1);
  ReadBackAfter(5, *fe, *gl, kept);
  EXPECT_EQ(gl->KeptShadowRedraws(), redraws) << "nothing changed: the kept map is not drawn again";
  both("a still scene");

  // A still box moves: the map is drawn again in that frame, without it; it casts as a mover.
  GameObject* box = GameObject::Find("K8");
  ASSERT_TRUE(box);
  int before = gl->KeptShadowRedraws();
  box->GetTransform().SetPosition({0.5f, 2.0f, 0.5f});
  std::vector<uint8_t> moved;
  ReadBackAfter(1, *fe, *gl, moved);
  EXPECT_EQ(gl->KeptShadowRedraws(), before + 1) << "a still caster moved";
  gl->SetKeptShadows(false);
  render.SetMergeStill(false);
  ReadBackAfter(2, *fe, *gl, fresh);
  Difference d = Compare(moved, fresh);
  EXPECT_LE(d.differing, 12u) << "the frame a still box moves: worst " << d.worst;
  gl->SetKeptShadows(true);
  render.SetMergeStill(true);

  // A box that keeps moving casts over a copy of the kept map every frame.
  for (int f = 0; f < 3; ++f) {
    box->GetTransform().SetPosition({0.5f, 2.0f + 0.2f * static_cast<float>(f), 0.5f});
    before = gl->KeptShadowRedraws();
    ReadBackAfter(1, *fe, *gl, kept);
    gl->SetKeptShadows(false);
    ReadBackAfter(1, *fe, *gl, fresh);
    gl->SetKeptShadows(true);
    d = Compare(kept, fresh);
    EXPECT_LE(d.differing, 12u) << "a moving box, frame " << f << ": worst " << d.worst;
  }

  // The camera moves (the fit moves, and everything is drawn into the frame's map, the still
  // boxes as merged batches), then stops: the kept map follows the fit.
  Transform& cam = GameObject::Find("Cam")->GetTransform();
  for (int f = 1; f < 4; ++f) {
    cam.SetPosition({0.7f * static_cast<float>(f), 4, -10});
    both("the camera moving");
  }
  both("the camera stopped");
  fe->Shutdown();
}

}  // namespace

// The overlay draws each command by the kind of picture it has: none (a flat colour), a
// coverage mask (text: the vertex colour, the mask's alpha) or a full picture (vertex
// colour times picture). Opaque squares of each kind, in an order that switches between
// them and back: each centre shows its own colour.
TEST_F(WindowRenderTest, OverlayDrawsFlatFillsMasksAndPicturesInTheirOwnColours) {
  auto fe = OpenOffscreenWindow(Eng(), 200, 60);
  if (!fe) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here; overlay check skipped";
  auto* gl = dynamic_cast<GLRenderBackend*>(&RenderModule::Get().Backend());
  ASSERT_TRUE(gl);
  auto solid = [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto t = std::make_shared<TextureData>();
    t->Resize(2, 2);
    t->linearFilter = false;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) {
        uint8_t* p = t->Pixel(x, y);
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
      }
    return t;
  };
  const TexturePtr mask = solid(0, 0, 0, 255), picture = solid(255, 128, 0, 255);
  struct Square {
    const char* what;
    TexturePtr texture;
    bool alphaTexture;
    Color color;
    Pixel expected;
  };
  const Square squares[] = {
      {"flat fill", nullptr, false, Color(0.2f, 0.6f, 0.8f, 1.0f), {51, 153, 204}},
      {"text mask", mask, true, Color(0.9f, 0.1f, 0.3f, 1.0f), {230, 26, 77}},
      {"picture", picture, false, Color(0.5f, 1.0f, 1.0f, 1.0f), {128, 128, 0}},
      {"flat fill marked as a mask, no picture", nullptr, true, Color(1.0f, 0.5f, 0.0f, 1.0f), {255, 128, 0}},
      {"picture after a flat fill", picture, false, Color(1.0f, 0.0f, 1.0f, 1.0f), {255, 0, 0}},
  };
  DrawList2D list;
  const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  float x = 5;
  for (const Square& s : squares) {
    const Vector2 p[4] = {{x, 10}, {x + 30, 10}, {x + 30, 40}, {x, 40}};
    list.AddQuad(p, uv, s.color, s.texture, Rect{}, s.alphaTexture);
    x += 38;
  }
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  gl->BeginFrame(200, 60);
  gl->DrawOverlay(list);
  ASSERT_TRUE(gl->ReadPixels(rgba, w, h));
  gl->EndFrame();
  fe->Shutdown();
  ASSERT_EQ(w, 200);
  x = 5;
  for (const Square& s : squares) {
    const Pixel got = At(rgba, w, Vector3(x + 15, 25, 0));
    EXPECT_NEAR(got.r, s.expected.r, 2) << s.what;
    EXPECT_NEAR(got.g, s.expected.g, 2) << s.what;
    EXPECT_NEAR(got.b, s.expected.b, 2) << s.what;
    x += 38;
  }
}

// Without multisampling the scene reaches the window through the edge-smoothing pass;
// with that pass turned off it is drawn straight into the window: the same card shows,
// its slanted edges left as the rasteriser drew them (fewer pixels between black and white).
TEST_F(WindowRenderTest, EdgeSmoothingOffDrawsTheSceneStraightIntoTheWindow) {
  WriteAsset("Materials/SWhite.json", R"({ "mode": "unlit", "color": "#ffffff" })");
  WriteAsset("Scenes/SCard.json", R"({ "objects": [
      { "name": "Cam", "transform": { "position": [0, 0, -10] },
        "components": [ { "type": "Camera", "fieldOfView": 40, "skyGradient": false, "clearColor": "#000000",
                          "fogStart": 1000, "fogEnd": 2000 } ] },
      { "name": "Card", "transform": { "rotation": [0, 0, 30], "scale": [3, 3, 0.1] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["Materials/SWhite"], "castShadows": false } ] } ] })");
  auto fe = OpenOffscreenWindow(Eng(), 320, 240);
  if (!fe) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here; smoothing switch check skipped";
  auto* gl = dynamic_cast<GLRenderBackend*>(&RenderModule::Get().Backend());
  ASSERT_TRUE(gl);
  if (!gl->TwoStepSmoothing()) {
    fe->Shutdown();
    GTEST_SKIP() << "this window is multisampled or has no depth buffer: no smoothing pass to turn off";
  }
  Eng().Scenes().LoadSceneAsync("SCard");
  struct Count {
    int white = 0, between = 0;
  };
  auto frame = [&](bool smoothing) {
    gl->SetEdgeSmoothing(smoothing);
    std::vector<uint8_t> rgba;
    ReadBackAfter(3, *fe, *gl, rgba);
    Count c;
    for (size_t i = 0; i < rgba.size(); i += 4) {
      if (rgba[i] > 240) ++c.white;
      else if (rgba[i] > 20) ++c.between;
    }
    return c;
  };
  const Count smoothed = frame(true);
  const Count straight = frame(false);
  EXPECT_FALSE(gl->TwoStepSmoothing()) << "no smoothing steps while the pass is off";
  const Count again = frame(true);
  fe->Shutdown();
  EXPECT_GT(straight.white, 2000) << "the card is on screen without the pass";
  EXPECT_NEAR(straight.white, smoothed.white, smoothed.white / 10);
  EXPECT_LT(straight.between * 2, smoothed.between) << "the pass was left out";
  EXPECT_EQ(again.between, smoothed.between) << "turned back on, the pass runs again";
}
