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

TEST_F(PoseWalkTest, KeptChainWalkMatchesTheFullWalksAsLevelsChange) {
  // A chain kept from step to step: each step changes one level's position, turn or scale
  // (or nothing, or moves the chain under another parent), and the kept walk must give
  // the full walks' bits every time, whichever level changed.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-20, 20), angle(-180, 180), scale(0.5f, 2.0f);
  std::vector<GameObject*> chain;
  for (int i = 0; i < 4; ++i) {
    GameObject* g = GameObject::Create("Level");
    if (!chain.empty()) g->GetTransform().SetParent(&chain.back()->GetTransform(), false);
    chain.push_back(g);
  }
  GameObject* other = GameObject::Create("OtherRoot");
  other->GetTransform().SetLocalRotation(Quaternion::Euler(0, 30, 0));
  const engine::Transform& leaf = chain.back()->GetTransform();
  engine::detail::ChainWalk walk;
  enum Change { kNothing, kPosition, kTurn, kScale, kReparent };
  for (int step = 0; step < 400; ++step) {
    const auto change = static_cast<Change>(step % 5 == 4 ? kReparent : rng() % 4);
    auto& t = chain[rng() % chain.size()]->GetTransform();
    switch (change) {
      case kNothing: break;
      case kPosition: t.SetLocalPosition({pos(rng), pos(rng), pos(rng)}); break;
      case kTurn: t.SetLocalRotation(Quaternion::Euler(angle(rng), angle(rng), angle(rng))); break;
      case kScale: t.SetLocalScale({scale(rng), scale(rng), scale(rng)}); break;
      case kReparent: {
        // The chain's root goes under another object, or back to the top: a chain one
        // level deeper or shallower.
        auto& root = chain.front()->GetTransform();
        root.SetParent(root.Parent() ? nullptr : &other->GetTransform(), false);
        break;
      }
    }
    walk.Update(leaf);
    ExpectSame(walk.position, engine::detail::WalkPosition(leaf), "position", step);
    ExpectSame(walk.axisX, engine::detail::WalkLinear(leaf, {1, 0, 0}), "x axis", step);
    ExpectSame(walk.axisY, engine::detail::WalkLinear(leaf, {0, 1, 0}), "y axis", step);
    ExpectSame(walk.axisZ, engine::detail::WalkLinear(leaf, {0, 0, 1}), "z axis", step);
    const Quaternion q = engine::detail::WalkRotation(leaf);
    EXPECT_TRUE(q.x == walk.rotation.x && q.y == walk.rotation.y && q.z == walk.rotation.z && q.w == walk.rotation.w)
        << "rotation, step " << step;
  }
  // A chain deeper than the walk keeps is walked in full, with the same results.
  GameObject* deep = chain.back();
  for (int i = 0; i < engine::detail::ChainWalk::kLevels; ++i) {
    GameObject* g = GameObject::Create("Deeper");
    g->GetTransform().SetParent(&deep->GetTransform(), false);
    g->GetTransform().SetLocalPosition({pos(rng), pos(rng), pos(rng)});
    g->GetTransform().SetLocalRotation(Quaternion::Euler(angle(rng), angle(rng), angle(rng)));
    deep = g;
  }
  walk.Update(deep->GetTransform());
  ExpectSame(walk.position, engine::detail::WalkPosition(deep->GetTransform()), "deep position", 0);
  ExpectSame(walk.axisY, engine::detail::WalkLinear(deep->GetTransform(), {0, 1, 0}), "deep y axis", 0);
}

}  // namespace
