// The sand arena's dunes as a character meets them: the ground it stands on over a dune
// is the drawn mound (a few centimetres inside it, never floating above or sunk well
// below), the slope rises from the floor, and the navmesh covers the dune's top, so
// the bots and the computer player walk over it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "support/GameFixture.h"

namespace {

class DuneTest : public qmtest::GameTest {};

TEST_F(DuneTest, TheGroundOverEachSandDuneIsTheDrawnMoundAndTheNavmeshCoversItsTop) {
  Eng().Scenes().LoadSceneAsync("Pac_Sand");
  Step(3);
  ASSERT_EQ(Eng().Scenes().ActiveSceneName(), "Pac_Sand");
  engine::GameObject* dunes = engine::GameObject::Find("Dunes");
  ASSERT_NE(dunes, nullptr);
  ASSERT_GE(dunes->Children().size(), 3u);
  for (auto& dune : dunes->Children()) {
    SCOPED_TRACE(dune->Name());
    const engine::Vector3 c = dune->GetTransform().Position();
    const float r = dune->GetTransform().LossyScale().x * 0.5f;  // the drawn sphere's radius
    const float top = c.y + r;
    ASSERT_GT(top, 0.5f) << "a dune should stand well out of the floor";
    ASSERT_LT(top, 1.5f);
    const float rim = std::sqrt(r * r - c.y * c.y);  // where the sphere meets the floor (y = 0)
    // Down onto the top, and onto the slope half way to the rim and near it.
    for (float out : {0.0f, 0.5f, 0.85f}) {
      SCOPED_TRACE(out);
      const float dx = out * rim;
      const float surface = c.y + std::sqrt(r * r - dx * dx);
      engine::RaycastHit hit;
      ASSERT_TRUE(engine::Physics::Raycast({c.x + dx, 5.0f, c.z}, {0, -1, 0}, 10.0f, 0xffffffffu, &hit));
      EXPECT_EQ(&hit.collider->GetGameObject(), dune.get());
      EXPECT_NEAR(hit.point.y, surface, 0.06f);
    }
    engine::NavMeshHit onTop;
    ASSERT_TRUE(engine::NavMesh::SamplePosition({c.x, top, c.z}, 1.0f, engine::NavMesh::AllAreas, &onTop));
    EXPECT_LT(std::hypot(onTop.position.x - c.x, onTop.position.z - c.z), 0.6f);
    EXPECT_NEAR(onTop.position.y, top, 0.3f);
  }
}

}  // namespace
