/*
 * Checks which camera counts as the main one and that projecting to the screen and casting back
 * agree. The fixture builds cameras on fresh objects. The projection test first compares points
 * with pixels worked out by hand, then turns and moves the same camera and relies on the round
 * trip alone.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class CameraTest : public qmtest::EngineTest {
 protected:
  Camera* MakeCamera(const char* name, Vector3 pos, Vector3 euler, const char* tag = nullptr) {
    GameObject* go = GameObject::Create(name);
    if (tag) go->SetTag(tag);
    go->GetTransform().SetPosition(pos);
    go->GetTransform().SetEulerAngles(euler);
    return go->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstEnabled) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* first = MakeCamera("First", {}, {});
  Camera* tagged = MakeCamera("Tagged", {}, {}, "MainCamera");
  EXPECT_EQ(Camera::Main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), first);
  first->GetGameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

struct ScreenCase {
  Vector3 world;
  Vector2 pixel;  // expected, 1920 x 1080 viewport, origin top-left
};

TEST_F(CameraTest, WorldToScreenAndBackAgree) {
  // Camera at the origin looking along +z with a 90-degree vertical view: at 10 m the
  // screen's half-height spans 10 m.
  Camera* cam = MakeCamera("Cam", {0, 0, 0}, {0, 0, 0});
  cam->SetFieldOfView(90.0f);
  const float aspect = 1920.0f / 1080.0f;
  // 540 pixels cover 10 m at this depth, so 54 per metre. World y points up and pixel y down: y =
  // -5 lands at 540 + 270 = 810.
  const ScreenCase cases[] = {
      {{0, 0, 10}, {960, 540}},
      {{0, 10, 10}, {960, 0}},
      {{0, -5, 10}, {960, 810}},
      {{10 * aspect, 0, 10}, {1920, 540}},
      {{-5 * aspect, 5, 10}, {480, 270}},
  };
  for (const ScreenCase& c : cases) {
    Vector3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.pixel.x, 0.05f);
    EXPECT_NEAR(s.y, c.pixel.y, 0.05f);
    // Depth is measured along the view direction: the fourth point is about 20.4 m away in a
    // straight line, yet its z is 10.
    EXPECT_NEAR(s.z, 10.0f, 1e-4f) << "z is the distance in front of the camera";
    Ray r = cam->ScreenPointToRay(c.pixel);
    // Going that far along the ray reaches the point only if the ray aims straight at it.
    Vector3 onRay = r.GetPoint(Vector3::Distance(r.origin, c.world));
    EXPECT_LT(Vector3::Distance(onRay, c.world), 0.01f);
  }
  // Turned and moved, the round trip still holds.
  cam->GetTransform().SetPosition({3, 2, -4});
  cam->GetTransform().SetEulerAngles({20, 35, 0});
  Vector3 p{5, 1, 6};
  Vector3 s = cam->WorldToScreenPoint(p);
  Ray r = cam->ScreenPointToRay({s.x, s.y});
  EXPECT_LT(Vector3::Distance(r.GetPoint(Vector3::Distance(r.origin, p)), p), 0.01f);
  EXPECT_LT(cam->WorldToScreenPoint(cam->GetTransform().Position() - cam->GetTransform().Forward()).z, 0.0f);
}

}  // namespace
