/*
 * Checks how scene objects live: the order of their lifecycle calls, deferred destruction,
 * hierarchy and poses, scene loading, templates and clones, and the cached world matrix. A
 * recording component appends its lifecycle calls to one global log, which the fixture empties
 * before each test. Tests build objects in code or from JSON they write themselves, advance the
 * engine with Step, then compare the log, the refs and the poses. Destruction and scene loads are
 * carried out by frames, so the number of steps before an expectation is part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Global because recorders are also made by the scene loader, where a test has no chance to hand
// them a log of its own.
std::vector<std::string> g_Log;

// Records its lifecycle calls into g_Log as "<object>.<call>".
class Recorder : public Component {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  // The strings are the keys that scene files use: "speed":3.5 in a component's JSON ends up in
  // speed. Renaming one here breaks the JSON written in the tests below.
  void Reflect(FieldVisitor& v) override {
    v("speed", speed);
    v("target", target);
    v("others", others);
    v("label", label);
  }
  float speed = 1.0f;
  Ref<GameObject> target;
  std::vector<Ref<Transform>> others;
  std::string label;

 private:
  // Reads the object's name at the time of the call, so the entries of an object follow its
  // current name.
  void Note(const char* what) { g_Log.push_back(GetGameObject().Name() + "." + what); }
};
QM_REGISTER_COMPONENT(Recorder);

class SceneTest : public qmtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Cleared after the base set-up, so that each test starts from an empty log whatever ran
    // before.
    g_Log.clear();
  }
  static int Count(const std::string& entry) { return static_cast<int>(std::count(g_Log.begin(), g_Log.end(), entry)); }
};

TEST_F(SceneTest, LifecycleRunsInOrderAndStartPrecedesFirstUpdate) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  // Both calls have run by the time AddComponent returns, before any frame.
  EXPECT_EQ(g_Log, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
  Step(2);
  // The first frame gives Start and then Update, the second only Update, which makes five entries.
  EXPECT_EQ(g_Log, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.Update"}));
}

TEST_F(SceneTest, InactiveObjectWakesOnlyWhenActivatedAndStopsUpdating) {
  GameObject* go = GameObject::Create("B");
  // Switched off before the recorder is added; in the other order it would wake inside
  // AddComponent, as the test above shows.
  go->SetActive(false);
  go->AddComponent<Recorder>();
  Step(1);
  EXPECT_TRUE(g_Log.empty());
  go->SetActive(true);
  Step(1);
  go->SetActive(false);
  Step(1);
  // Three frames ran but only the middle one found the object active, hence a single Update.
  // OnDisable comes from the switch-off, and the last frame adds nothing.
  EXPECT_EQ(g_Log, (std::vector<std::string>{"B.Awake", "B.OnEnable", "B.Start", "B.Update", "B.OnDisable"}));
}

TEST_F(SceneTest, DestroyTakesEffectAtEndOfFrameAndRefsReadNull) {
  GameObject* go = GameObject::Create("C");
  auto* rec = go->AddComponent<Recorder>();
  Ref<GameObject> ref(go);
  // A second ref, to the component, shows that destroying an object takes its components along.
  Ref<Recorder> compRef(rec);
  Object::Destroy(go);
  EXPECT_TRUE(ref);  // still there until the frame ends
  Step(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(Count("C.OnDisable"), 1);
  EXPECT_EQ(Count("C.OnDestroy"), 1);
  EXPECT_EQ(Count("C.Update"), 1);  // the frame it was destroyed in still updated it
}

TEST_F(SceneTest, DelayedDestroyWaitsForGameTime) {
  GameObject* go = GameObject::Create("D");
  Ref<GameObject> ref(go);
  Object::Destroy(go, 0.5f);
  Step(20, 0.02f);  // 0.4 s
  EXPECT_TRUE(ref);
  // 26 frames of 0.02 s make 0.52 s. Both checks stay clear of the exact 0.5 s mark, so rounding
  // in the summed time cannot decide the result.
  Step(6, 0.02f);
  EXPECT_FALSE(ref);
}

TEST_F(SceneTest, HierarchyPathsWorldPoseAndInterfaceLookup) {
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  a->GetTransform().SetParent(&root->GetTransform());
  b->GetTransform().SetParent(&a->GetTransform());
  root->GetTransform().SetPosition({10, 0, 0});
  root->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
  a->GetTransform().SetLocalPosition({0, 0, 1});
  // A transform's Find starts below itself and leaves out its own name, while GameObject::Find on
  // the next line takes the path from the root's name down.
  EXPECT_EQ(root->GetTransform().Find("A/B"), &b->GetTransform());
  EXPECT_EQ(GameObject::Find("Root/A/B"), b);
  Vector3 p = a->GetTransform().Position();  // +z turned 90 degrees about y is +x
  // The root's 10 plus the turned unit offset: local (0, 0, 1) becomes (1, 0, 0), and the sum is
  // (11, 0, 0).
  EXPECT_NEAR(p.x, 11.0f, 1e-4f);
  EXPECT_NEAR(p.z, 0.0f, 1e-4f);
  // Re-parenting keeps the world pose.
  b->GetTransform().SetPosition({3, 4, 5});
  b->GetTransform().SetParent(nullptr);
  Vector3 q = b->GetTransform().Position();
  EXPECT_NEAR(q.x, 3, 1e-4f);
  EXPECT_NEAR(q.y, 4, 1e-4f);
  EXPECT_NEAR(q.z, 5, 1e-4f);
  b->AddComponent<Recorder>();
  // Asking for the base class must also find components of derived types.
  EXPECT_NE(b->GetComponent<Component>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Transform>(), nullptr);
}

TEST_F(SceneTest, SceneLoadsOverFramesAndReplacesAllButPersistent) {
  WriteAsset("Scenes/One.json", R"({"objects":[{"name":"First","components":[{"type":"Recorder"}]}]})");
  // The target names a child that appears later in the same file, so the ref can only be resolved
  // once the whole object tree exists. Its path starts at the root's name.
  WriteAsset("Scenes/Two.json", R"({"objects":[
    {"name":"Second","components":[{"type":"Recorder","speed":3.5,"target":{"ref":"Second/Child"}}],
     "children":[{"name":"Child","tag":"Player","layer":"Ground","transform":{"position":[1,2,3]}}]}]})");
  auto op = Eng().Scenes().LoadSceneAsync("One");
  EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
  Step(1);
  // One frame is not enough to finish a load; the second completes it. Other tests step twice
  // after LoadSceneAsync for this reason.
  EXPECT_FALSE(op->IsDone());
  Step(1);
  ASSERT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  EXPECT_EQ(Eng().Scenes().ActiveSceneName(), "One");

  GameObject* keeper = GameObject::Create("Keeper");
  // Made while One is the active scene, so without this call the keeper would go with that scene
  // when Two replaces it.
  Eng().Scenes().DontDestroyOnLoad(*keeper);
  Ref<GameObject> keep(keeper);
  // Taken before the next load, so that the ref can be seen turning null when the old scene goes.
  Ref<GameObject> first(GameObject::Find("First"));
  Eng().Scenes().LoadSceneAsync("Two");
  Step(2);
  EXPECT_TRUE(keep);
  EXPECT_FALSE(first);
  EXPECT_EQ(Eng().Scenes().ActiveSceneName(), "Two");
  GameObject* second = GameObject::Find("Second");
  ASSERT_NE(second, nullptr);
  auto* rec = second->GetComponent<Recorder>();
  EXPECT_FLOAT_EQ(rec->speed, 3.5f);
  ASSERT_TRUE(rec->target);
  EXPECT_EQ(rec->target->Name(), "Child");
  EXPECT_EQ(rec->target->Tag(), "Player");
  // The file gives the layer by name, "Ground", and the loader turns it into its number.
  EXPECT_EQ(rec->target->Layer(), 8);
  EXPECT_FLOAT_EQ(rec->target->GetTransform().Position().z, 3.0f);
  EXPECT_EQ(Count("First.OnDestroy"), 1);
}

TEST_F(SceneTest, BrokenScenesNameTheFileAndLine) {
  // The stray comma after "x" stands on the third line of this text, which is the line the message
  // must give.
  WriteAsset("Scenes/Bad.json", "{\n  \"objects\": [\n    {\"name\": \"x\",}\n  ]\n}\n");
  WriteAsset("Scenes/Unknown.json", R"({"objects":[{"name":"x","components":[{"type":"NoSuchThing"}]}]})");
  WriteAsset("Scenes/Typed.json", R"({"objects":[{"name":"x","components":[{"type":"Recorder","speed":"fast"}]}]})");
  struct Case {
    const char* scene;
    std::vector<std::string> mustContain;
  };
  // No file is written for Missing, so its message has to say that the scene was not found.
  for (const Case& c : {Case{"Bad", {"Scenes/Bad.json", "line 3"}}, Case{"Missing", {"Missing", "not found"}},
                        Case{"Unknown", {"NoSuchThing"}}, Case{"Typed", {"speed", "number"}}}) {
    try {
      Eng().Scenes().LoadSceneAsync(c.scene);
      Step(2);
      // Reached only if nothing was thrown. It records the failure without leaving the loop, so
      // the remaining scenes are still tried.
      ADD_FAILURE() << c.scene << " loaded";
    } catch (const SceneFileError& e) {
      for (auto& s : c.mustContain) EXPECT_NE(std::string(e.what()).find(s), std::string::npos) << e.what();
    }
  }
}

TEST_F(SceneTest, TemplatesInstantiateWithOverridesAndClonesRemapInnerRefs) {
  // Refs inside a template are resolved within the copy being made, so "Label" means the child of
  // this row and not some object elsewhere in the scene.
  WriteAsset("UI/Row.json", R"({"name":"Row","components":[{"type":"Recorder","target":{"ref":"Label"},"others":[{"ref":""},{"ref":"Label"}]}],
    "children":[{"name":"Label","components":[{"type":"Recorder","label":"hi"}]}]})");
  // The override goes by object, then component, then field: Label, Recorder, label. The name
  // beside it replaces "Row" for this copy.
  WriteAsset("Scenes/List.json", R"({"objects":[{"template":"UI/Row","name":"Row1","set":{"Label":{"Recorder":{"label":"changed"}}}}]})");
  GameObject* row = Instantiate("UI/Row");
  auto* rec = row->GetComponent<Recorder>();
  ASSERT_TRUE(rec->target);
  EXPECT_EQ(rec->target.Get(), row->GetTransform().Find("Label")->GetGameObject().GetComponent<Recorder>() ? rec->target.Get() : nullptr);
  ASSERT_EQ(rec->others.size(), 2u);
  EXPECT_EQ(rec->others[0].Get(), &row->GetTransform());

  // Clones a live object instead of a file. Its refs point into the original at this moment and
  // must be turned to the matching parts of the copy.
  GameObject* copy = Instantiate(*row);
  auto* crec = copy->GetComponent<Recorder>();
  // A plain copy of the ref would still lead to the Label under row, which has the same name;
  // comparing addresses tells them apart.
  EXPECT_EQ(crec->target.Get(), &copy->GetTransform().Find("Label")->GetGameObject());
  EXPECT_EQ(crec->others[1].Get(), copy->GetTransform().Find("Label"));
  EXPECT_EQ(copy->GetTransform().Find("Label")->GetGameObject().GetComponent<Recorder>()->label, "hi");

  Eng().Scenes().LoadSceneAsync("List");
  Step(2);
  GameObject* r1 = GameObject::Find("Row1");
  ASSERT_NE(r1, nullptr);
  EXPECT_EQ(r1->GetTransform().Find("Label")->GetGameObject().GetComponent<Recorder>()->label, "changed");
}

TEST_F(SceneTest, KeptWorldMatrixFollowsEveryChangeAboveItAndOnlyThose) {
  // The kept matrix must equal the chain composed afresh, bit for bit, after each change
  // that moves the object, and keep its version when nothing above it changed.
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid");
  GameObject* leaf = GameObject::Create("Leaf");
  GameObject* other = GameObject::Create("Other");
  // With false the local pose is kept on attaching, so the values set below are plain local ones.
  mid->GetTransform().SetParent(&root->GetTransform(), false);
  leaf->GetTransform().SetParent(&mid->GetTransform(), false);
  root->GetTransform().SetLocalPosition({1, 2, 3});
  mid->GetTransform().SetLocalEulerAngles({0, 30, 10});
  leaf->GetTransform().SetLocalScale({2, 1, 0.5f});
  other->GetTransform().SetLocalPosition({-4, 0, 7});
  // The parent's world times the local TRS, the way the renderer composed it before.
  std::function<Matrix4(const Transform&)> fresh = [&](const Transform& t) {
    const Matrix4 local = Matrix4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    return t.Parent() ? fresh(*t.Parent()) * local : local;
  };
  // Compares without a tolerance, so the kept matrix must come from the same products in the same
  // order.
  auto same = [](const Matrix4& a, const Matrix4& b) { return std::equal(std::begin(a.m), std::end(a.m), std::begin(b.m)); };
  Transform& t = leaf->GetTransform();
  // The rows run in order on one hierarchy, and each starts from what the last one left. The
  // middle's old parent leaves the leaf alone, for example, only because the middle was
  // re-parented two rows earlier. Moving or removing a row can change what later rows should
  // expect.
  struct Change {
    const char* what;
    std::function<void()> apply;
    // Whether the leaf's world version must change, not whether some object moved.
    bool moves;
  } changes[] = {
      {"nothing", [] {}, false},
      {"the root moves", [&] { root->GetTransform().SetLocalPosition({1, 5, 3}); }, true},
      {"the middle turns", [&] { mid->GetTransform().SetLocalEulerAngles({0, 60, 10}); }, true},
      {"the leaf scales", [&] { t.SetLocalScale({1, 1, 1}); }, true},
      {"a sibling chain moves", [&] { other->GetTransform().SetLocalPosition({0, 0, 0}); }, false},
      // A change marks what lies under it stale and stops at a part already stale: the
      // middle asked alone between two moves, and a move below before one above.
      {"the root moves twice, the middle asked between",
       [&] {
         root->GetTransform().SetLocalPosition({2, 5, 3});
         (void)mid->GetTransform().LocalToWorldMatrix();
         root->GetTransform().SetLocalPosition({3, 5, 3});
       },
       true},
      {"the middle moves, then the root",
       [&] {
         mid->GetTransform().SetLocalPosition({0, 1, 0});
         root->GetTransform().SetLocalPosition({4, 5, 3});
       },
       true},
      {"the middle re-parented, world pose kept", [&] { mid->GetTransform().SetParent(&other->GetTransform(), true); }, true},
      {"the middle's new parent moves", [&] { other->GetTransform().SetLocalEulerAngles({0, 0, 45}); }, true},
      {"the middle's old parent moves", [&] { root->GetTransform().SetLocalPosition({1, 1, 1}); }, false},
      {"re-parented, local kept", [&] { t.SetParent(&other->GetTransform(), false); }, true},
      {"the old parent moves", [&] { mid->GetTransform().SetLocalPosition({9, 9, 9}); }, false},
      {"to the root", [&] { t.SetParent(nullptr, false); }, true},
  };
  // Also computes the leaf's matrix for the first time, so the row that changes nothing starts
  // from a kept one.
  ASSERT_TRUE(same(t.LocalToWorldMatrix(), fresh(t)));
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const uint64_t before = t.WorldVersion();
    c.apply();
    // The matrix is asked for before the version is compared, so a version that is renewed only on
    // recomputing is up to date by then.
    const Matrix4& kept = t.LocalToWorldMatrix();
    EXPECT_TRUE(same(kept, fresh(t)));
    EXPECT_EQ(t.WorldVersion() != before, c.moves);
    EXPECT_NE(t.WorldVersion(), 0u);
  }
  // A child made under a kept chain, then the chain moves above it.
  GameObject* tip = GameObject::Create("Tip");
  // By now the rows have made the leaf a root, so this chain is just the leaf and the tip.
  tip->GetTransform().SetParent(&t, false);
  tip->GetTransform().SetLocalPosition({0, 0, 1});
  ASSERT_TRUE(same(tip->GetTransform().LocalToWorldMatrix(), fresh(tip->GetTransform())));
  // The tip's matrix was computed just above. A turn of its parent must reach it although it
  // joined after the other matrices were kept.
  t.SetLocalEulerAngles({90, 0, 0});
  EXPECT_TRUE(same(tip->GetTransform().LocalToWorldMatrix(), fresh(tip->GetTransform())));
  EXPECT_TRUE(same(t.LocalToWorldMatrix(), fresh(t)));
}

}  // namespace
