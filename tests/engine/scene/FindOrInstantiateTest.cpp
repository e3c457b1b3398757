// Finding the scene's manager, or making it from its template.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FindOrInstantiate.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Keeper : public Component {};
// Template files ask for this component by the longer registered name, so a type of plain "Keeper"
// in their JSON would not match this registration.
QM_REGISTER_COMPONENT_AS(Keeper, "FindOrInstantiateKeeper");

class FindOrInstantiateTest : public qmtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The name in the file differs from the "Keeper" expected of the copy, so a copy that kept its
    // file's name would fail the check.
    WriteAsset("Managers/Keeper.json", R"({"name":"FromFile","components":[{"type":"FindOrInstantiateKeeper"}]})");
    WriteAsset("Managers/Bare.json", R"({"name":"Bare"})");
  }
  Keeper* Get(const std::string& path = "Managers/Keeper") {
    return FindOrInstantiate(m_Cached, path, "Keeper", [&](const std::string& why) { m_Failures.push_back(why); });
  }
  static int Alive(const std::string& name) {
    int n = 0;
    // Adds 0 or 1 per loaded root; one already marked for destruction is left out, and children
    // are not looked at.
    for (GameObject* root : detail::LoadedRoots()) n += root->Name() == name && !root->IsDestroyPending();
    return n;
  }
  Ref<Keeper> m_Cached;
  std::vector<std::string> m_Failures;
};

TEST_F(FindOrInstantiateTest, FindsPlacedOrMakesFromTemplateOrSaysWhyNot) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    std::string path;
    // A row sets either this or failure: with null here the test passes failure to find, which
    // needs a real string.
    const char* objectName;  // of the keeper handed out; null: none
    const char* failure;     // part of the reason given; null: none
  };
  const std::vector<Case> cases = {
      {"one placed in the scene is used, no copy made", [] { GameObject::Create("Placed")->AddComponent<Keeper>(); },
       "Managers/Keeper", "Placed", nullptr},
      {"an inactive one does not count", [] {
         GameObject* go = GameObject::Create("Asleep");
         go->AddComponent<Keeper>();
         // Switched off but still in the scene, so the keeper handed out must be the copy named
         // Keeper and not Asleep.
         go->SetActive(false);
       },
       "Managers/Keeper", "Keeper", nullptr},
      {"none placed: a copy of the template, renamed", [] {}, "Managers/Keeper", "Keeper", nullptr},
      {"missing template: none, the file named", [] {}, "Managers/Missing", nullptr, "Managers/Missing"},
      {"template without a keeper at its root: none", [] {}, "Managers/Bare", nullptr,
       "the template \"Managers/Bare\" has no Keeper component at its root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset first, since the assignment alone would build the new engine while the old one still
    // lives.
    m_Engine.reset();  // each case in a world of its own
    m_Engine = std::make_unique<Engine>();
    m_Cached = nullptr;
    m_Failures.clear();
    c.setUp();
    Keeper* k = Get(c.path);
    if (c.objectName) {
      ASSERT_NE(k, nullptr);
      EXPECT_EQ(k->GetGameObject().Name(), c.objectName);
      EXPECT_EQ(m_Cached.Get(), k);
      EXPECT_EQ(Get(c.path), k);  // remembered: a second call makes nothing new
      EXPECT_EQ(FindObjectsOfType<Keeper>().size(), 1u);
      EXPECT_TRUE(m_Failures.empty());
    } else {
      EXPECT_EQ(k, nullptr);
      ASSERT_EQ(m_Failures.size(), 1u);
      EXPECT_NE(m_Failures[0].find(c.failure), std::string::npos) << m_Failures[0];
      EXPECT_EQ(Alive("Bare"), 0);  // a copy without a keeper does not stay behind
    }
  }
}

TEST_F(FindOrInstantiateTest, ADestroyedKeeperIsReplacedAndAMissingTemplateIsTriedAgain) {
  Keeper* first = Get();
  ASSERT_NE(first, nullptr);
  Object::Destroy(&first->GetGameObject());
  // Destruction waits for the end of the frame; without this step the first keeper would still be
  // there.
  Step(1);
  Keeper* second = Get();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Alive("Keeper"), 1);

  Object::Destroy(&second->GetGameObject());
  Step(1);
  std::filesystem::remove(m_AssetRoot / "Managers/Keeper.json");
  // The calls above have already read this template, so with the file gone a cached copy could
  // still be served.
  SceneLoader::ClearTemplateCache();
  EXPECT_EQ(Get(), nullptr);
  WriteAsset("Managers/Keeper.json", R"({"components":[{"type":"FindOrInstantiateKeeper"}]})");
  // The cache is not cleared before this call: the miss just above must not have been remembered.
  EXPECT_NE(Get(), nullptr);
  // Of the four calls in this test, the one made without a file gives a reason.
  EXPECT_EQ(m_Failures.size(), 1u);
}

}  // namespace
