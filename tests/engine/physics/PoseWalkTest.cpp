// The physics step's inline pose walk must return exactly what the Transform's own walk
// returns (equal floats, not near ones): any difference would move colliders by a rounding
// and change how a round plays.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/physics/PoseWalk.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

class PoseWalkTest : public qmtest::EngineTest {};

void ExpectSame(const Vector3& a, const Vector3& b, const char* what, int trial) {
  EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << what << " differs in trial " << trial;
}

TEST_F(PoseWalkTest, SameBitsAsTheTransformForRandomChains) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-50, 50), angle(-180, 180), scale(0.2f, 3.0f), sign(-1, 1);
  for (int trial = 0; trial < 200; ++trial) {
    // A chain 1 to 20 deep (past the walk's own limit, where it hands over to the transform),
    // with two siblings at the bottom.
    const int depth = 1 + trial % 20;
    std::vector<GameObject*> chain;
    for (int i = 0; i < depth; ++i) {
      GameObject* g = GameObject::Create("Node");
      auto& t = g->GetTransform();
      if (!chain.empty()) t.SetParent(&chain.back()->GetTransform(), false);
      t.SetLocalPosition({pos(rng), pos(rng), pos(rng)});
      t.SetLocalRotation(Quaternion::Euler(angle(rng), angle(rng), angle(rng)));
      // Uneven scales, some mirrored.
      t.SetLocalScale({scale(rng) * (sign(rng) < -0.8f ? -1.0f : 1.0f), scale(rng), scale(rng)});
      chain.push_back(g);
    }
    GameObject* sibling = GameObject::Create("Sibling");
    sibling->GetTransform().SetParent(chain.size() > 1 ? &chain[chain.size() - 2]->GetTransform() : nullptr, false);
    sibling->GetTransform().SetLocalPosition({pos(rng), 0, pos(rng)});
    sibling->GetTransform().SetLocalRotation(Quaternion::Euler(0, angle(rng), 0));

    for (GameObject* g : {chain.back(), sibling}) {
      const engine::Transform& t = g->GetTransform();
      ExpectSame(engine::detail::WalkPosition(t), t.Position(), "position", trial);
      ExpectSame(engine::detail::WalkScale(t), t.LossyScale(), "scale", trial);
      const Quaternion q = engine::detail::WalkRotation(t), want = t.Rotation();
      EXPECT_TRUE(q.x == want.x && q.y == want.y && q.z == want.z && q.w == want.w) << "rotation, trial " << trial;
      if (const engine::Transform* parent = engine::detail::ParentOf(t)) {
        const Quaternion under = engine::detail::WalkRotationUnder(t, engine::detail::WalkRotation(*parent));
        EXPECT_TRUE(under.x == want.x && under.y == want.y && under.z == want.z && under.w == want.w)
            << "rotation under its parent, trial " << trial;
      }
    }
    GameObject::Destroy(chain.front());
    GameObject::Destroy(sibling);
  }
}

}  // namespace
