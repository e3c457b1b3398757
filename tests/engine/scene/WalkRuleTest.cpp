// The scene tree's walk rule: a handler that changes the tree in the middle of a walk
// gets the change at once, and the walk goes on over the members it started with:
// leavers are skipped, joiners are brought to their state by the change that added them,
// nobody is visited twice. Every row also checks that each component's callbacks add up
// (woken at most once, enabled exactly while it is active and enabled, destroyed once).
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Serves two ends: the callback in which A's probe runs its action, and the kind of walk that
// Drive sets off to reach it.
enum class Hook { Awake, OnEnable, Start, Update, OnDisable, OnDestroy, Trigger };

// Held apart from the probe, with the object's name, so that it can still be read and filed after
// the probe is destroyed.
struct Counts {
  std::string object;
  int awake = 0, enable = 0, start = 0, update = 0, disable = 0, destroy = 0, trigger = 0;
};

class WalkProbe;
struct Registry {
  // The ref reads null once its probe is gone while the shared counts live on; the checks use this
  // pair to tell living probes from destroyed ones.
  std::vector<std::pair<Ref<WalkProbe>, std::shared_ptr<Counts>>> probes;
};
// Null outside a test, in which case a new probe does not register itself.
Registry* g_Registry = nullptr;

// Counts its callbacks; runs `action` once, the first time `hook` is called.
class WalkProbe : public Component {
 public:
  // Registering here also catches probes made from Spawn.json or added by an action, which no test
  // code gets to hold.
  WalkProbe() : m_Counts(std::make_shared<Counts>()) {
    if (g_Registry) g_Registry->probes.emplace_back(Ref<WalkProbe>(this), m_Counts);
  }
  // The count goes up before Fire runs the action, so the call is counted even if the action
  // changes the tree or destroys the object. Fire ignores the number; it is passed just to keep
  // each callback on one line.
  void Awake() override { Fire(Hook::Awake, ++m_Counts->awake); }
  void OnEnable() override { Fire(Hook::OnEnable, ++m_Counts->enable); }
  void Start() override { Fire(Hook::Start, ++m_Counts->start); }
  void Update() override { Fire(Hook::Update, ++m_Counts->update); }
  void OnDisable() override { Fire(Hook::OnDisable, ++m_Counts->disable); }
  void OnDestroy() override { Fire(Hook::OnDestroy, ++m_Counts->destroy); }
  void OnTriggerEnter(Collider&) override { Fire(Hook::Trigger, ++m_Counts->trigger); }

  const Counts& Seen() const { return *m_Counts; }
  Hook hook = Hook::Awake;
  std::function<void()> action;

 private:
  void Fire(Hook h, int) {
    // Noted on each callback, because the game object can no longer be asked once the probe is
    // destroyed.
    m_Counts->object = GetGameObject().Name();
    if (h != hook || !action) return;
    // Moved out and cleared before running, so that an action which sets off the same hook again
    // does not run twice. The local copy also keeps the function alive while it changes the tree,
    // and the explicit null is needed because a moved-from std::function has no defined content.
    auto run = std::move(action);
    action = nullptr;
    run();
  }
  std::shared_ptr<Counts> m_Counts;
};
QM_REGISTER_COMPONENT(WalkProbe);

enum class Act { ParentToElsewhere, ParentToHidden, Deactivate, Activate, Destroy, AddComponent, Instantiate, SwitchOffAndOn };

/// Where an object must end: under `parent` ("" a root, "-" destroyed), active or not.
struct Place {
  const char* object;
  const char* parent;
  bool active;
};

struct Row {
  const char* what;
  Hook walk;
  Act act;
  const char* target;  // "" with Instantiate: a new root
  // Only the objects listed are checked for their place; the callback sums cover every registered
  // probe regardless.
  std::vector<Place> expect;
  // Extra expectations on the callbacks counted, by object name (its probes in the order added).
  std::function<void(const std::map<std::string, std::vector<Counts>>&)> counts = nullptr;
};

// GoogleTest finds this by argument lookup when it prints a parameter, so it has to share a
// namespace with Row.
void PrintTo(const Row& row, std::ostream* os) { *os << row.what; }

class WalkRuleTest : public qmtest::EngineTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Set before Build makes any probe. The registry belongs to the fixture, so each row counts
    // from zero.
    g_Registry = &m_Registry;
    WriteAsset("Spawn.json", R"({"name": "Spawn", "components": [{"type": "WalkProbe"}]})");
  }
  void TearDown() override {
    // Cleared before the base tear-down, so that a probe made while the engine goes down does not
    // register with a fixture that is about to end.
    g_Registry = nullptr;
    EngineTest::TearDown();
  }

  // P (children A, B, C), Elsewhere (active) and Hidden (inactive), each with a probe.
  // For the activation walks P starts inactive and nothing under it has woken.
  void Build(bool pActive) {
    Eng().GetModule<PhysicsWorld>();
    m_P = GameObject::Create("P");
    m_P->SetActive(pActive);
    for (const char* n : {"A", "B", "C"}) {
      GameObject* ch = GameObject::Create(n);
      // Attached in the order A, B, C, so B is the next sibling of A, which is where the action
      // runs.
      ch->GetTransform().SetParent(&m_P->GetTransform());
      ch->GetTransform().SetLocalPosition({0, 0, 0});
      m_Objects[n] = ch;
    }
    m_Objects["P"] = m_P;
    m_Objects["Elsewhere"] = GameObject::Create("Elsewhere");
    m_Objects["Hidden"] = GameObject::Create("Hidden");
    m_Objects["Hidden"]->SetActive(false);
    // Probes come last, when it is settled who is active: under an inactive P they stay asleep,
    // elsewhere they wake at once. The map goes by name, so A's probe is added before B's and C's,
    // and P's last.
    for (auto& [name, go] : m_Objects) go->AddComponent<WalkProbe>();
  }

  // Throws for a name that Build did not make, and gives null once the object is destroyed.
  GameObject* Obj(const std::string& n) { return m_Objects.at(n).Get(); }

  std::function<void()> Action(Act act, const std::string& target) {
    // Captures the target's name and looks the object up when the action runs. Only Instantiate
    // may have no target; the other cases use the pointer directly.
    return [this, act, target] {
      GameObject* t = target.empty() ? nullptr : Obj(target);
      switch (act) {
        case Act::ParentToElsewhere: t->GetTransform().SetParent(&Obj("Elsewhere")->GetTransform()); break;
        case Act::ParentToHidden: t->GetTransform().SetParent(&Obj("Hidden")->GetTransform()); break;
        case Act::Deactivate: t->SetActive(false); break;
        case Act::Activate: t->SetActive(true); break;
        case Act::Destroy: Object::Destroy(t); break;
        case Act::AddComponent: t->AddComponent<WalkProbe>(); break;
        case Act::Instantiate: Instantiate("Spawn", t ? &t->GetTransform() : nullptr); break;
        case Act::SwitchOffAndOn: {
          auto* probe = t->GetComponent<WalkProbe>();
          // Leaves the probe enabled as before, but makes it leave and rejoin whatever is being
          // walked.
          probe->SetEnabled(false);
          probe->SetEnabled(true);
          break;
        }
      }
    };
  }

  void Drive(const Row& row) {
    // To see Awake or OnEnable, P must still be asleep when the action is set. The other walks
    // start from a tree that is already awake.
    bool activation = row.walk == Hook::Awake || row.walk == Hook::OnEnable;
    Build(!activation);
    auto* a = Obj("A")->GetComponent<WalkProbe>();
    a->hook = row.walk;
    // Set after Build, so the callbacks that already ran there could not use up the action.
    a->action = Action(row.act, row.target);
    switch (row.walk) {
      case Hook::Awake:
      // The activation walk runs inside this call, and A's action in the middle of it.
      case Hook::OnEnable: m_P->SetActive(true); break;
      case Hook::Start:
      // Nothing to set off: the frames stepped at the end call Start and then Update.
      case Hook::Update: break;
      case Hook::OnDisable:
        // One ordinary frame first, so that the probes have started and updated before they are
        // switched off.
        Step(1);
        m_P->SetActive(false);
        break;
      // Only marks P; the sweep that calls OnDestroy comes at the end of the first frame below.
      case Hook::OnDestroy: Object::Destroy(m_P); break;
      case Hook::Trigger: {
        Obj("A")->AddComponent<BoxCollider>()->SetIsTrigger(true);
        // Created at the origin, where A also sits, and free of gravity, so it stays inside A's
        // trigger box until the physics step reports the overlap.
        GameObject* ball = GameObject::Create("Ball");
        ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
        ball->AddComponent<Rigidbody>()->SetUseGravity(false);
        break;
      }
    }
    // Gives deferred destruction, the Start of newcomers and physics the frames they need before
    // the result is read.
    Step(3, 0.02f);
  }

  // Any object of a loaded scene by name, inactive ones too.
  GameObject* FindAny(const std::string& name) {
    GameObject* found = nullptr;
    // Goes depth first and keeps the first match. Walking from the roots also reaches what the
    // action created, which m_Objects does not know.
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
      if (!found && g.Name() == name) found = &g;
      for (auto& ch : g.Children()) walk(*ch);
    };
    for (auto& scene : Eng().Scenes().LoadedScenes())
      for (auto& root : scene->Roots()) walk(*root);
    return found;
  }

  void CheckRow(const Row& row) {
    SCOPED_TRACE(row.what);
    Drive(row);
    // Guards against a row that seems to pass because its action was still waiting and nothing was
    // changed in mid-walk.
    EXPECT_FALSE(a_ActionPending()) << "the handler never ran";
    for (const Place& p : row.expect) {
      GameObject* go = FindAny(p.object);
      if (std::string(p.parent) == "-") {
        EXPECT_EQ(go, nullptr) << p.object << " should be destroyed";
        continue;
      }
      // Ends the whole check for this row, since the lines below need the object.
      ASSERT_NE(go, nullptr) << p.object << " should exist";
      // A root has no parent, which is compared as the empty name a Place uses for it.
      EXPECT_EQ(go->Parent() ? go->Parent()->Name() : "", p.parent) << p.object << "'s parent";
      EXPECT_EQ(go->ActiveInHierarchy(), p.active) << p.object << " active in hierarchy";
    }
    // Callbacks add up, for every probe that ever existed.
    std::map<std::string, std::vector<Counts>> byObject;
    for (auto& [ref, c] : m_Registry.probes) {
      // A probe that never woke has had no callback to note its name. Without this, looking up "B"
      // in the row where B never wakes would find nothing.
      if (WalkProbe* probe = ref.Get()) c->object = probe->GetGameObject().Name();
      // Stored in the order the probes were made, so for A the entry [0] comes from Build and [1]
      // from the action.
      byObject[c->object].push_back(*c);
      EXPECT_LE(c->awake, 1) << c->object;
      EXPECT_LE(c->destroy, 1) << c->object;
      if (WalkProbe* probe = ref.Get()) {
        // For example, a probe enabled, disabled and enabled again has 2 - 1 = 1 and must be
        // active and enabled now.
        EXPECT_EQ(c->enable - c->disable, probe->IsActiveAndEnabled() ? 1 : 0) << c->object;
        // An active object must have woken exactly once. For an inactive one the count is compared
        // with itself, because it may or may not have woken earlier.
        EXPECT_EQ(c->awake, probe->GetGameObject().ActiveInHierarchy() ? 1 : c->awake) << c->object << " is active, unwoken";
        EXPECT_EQ(c->destroy, 0) << c->object;
      } else {
        EXPECT_EQ(c->enable, c->disable) << c->object << " destroyed while enabled";
        // OnDestroy is owed only to a probe that woke: one destroyed while still asleep must show
        // 0 for both.
        EXPECT_EQ(c->destroy, c->awake) << c->object << " woke but missed OnDestroy";
      }
    }
    if (row.counts) row.counts(byObject);
  }

  bool a_ActionPending() {
    // A may carry a second probe by now, so all are searched; refs to destroyed probes read null
    // and are skipped.
    for (auto& [ref, c] : m_Registry.probes)
      if (WalkProbe* p = ref.Get(); p && p->GetGameObject().Name() == "A" && p->action) return true;
    return false;
  }

  Registry m_Registry;
  // A plain pointer, used only until the walk is set off, since some rows destroy P. The map holds
  // refs, because any of its objects may be gone later.
  GameObject* m_P = nullptr;
  std::map<std::string, Ref<GameObject>> m_Objects;
};

const std::vector<Row>& Rows() {
  using C = const std::map<std::string, std::vector<Counts>>&;
  // Built on first use, so the table is ready whenever the test suite below asks for its
  // parameters.
  static const std::vector<Row> rows = {
      // Activation walk over P's children.
      {"a child that re-parents itself in OnEnable does not make its next sibling miss activation", Hook::OnEnable,
       Act::ParentToElsewhere, "A", {{"A", "Elsewhere", true}, {"B", "P", true}, {"C", "P", true}},
       [](C c) { EXPECT_EQ(c.at("B")[0].enable, 1); }},
      {"next sibling moved to an active parent in OnEnable is activated once", Hook::OnEnable, Act::ParentToElsewhere, "B",
       {{"A", "P", true}, {"B", "Elsewhere", true}, {"C", "P", true}}, [](C c) { EXPECT_EQ(c.at("B")[0].enable, 1); }},
      {"next sibling moved under an inactive parent in OnEnable never wakes", Hook::OnEnable, Act::ParentToHidden, "B",
       {{"B", "Hidden", false}, {"C", "P", true}}, [](C c) { EXPECT_EQ(c.at("B")[0].awake, 0); }},
      {"next sibling deactivated in OnEnable", Hook::OnEnable, Act::Deactivate, "B", {{"B", "P", false}, {"C", "P", true}}},
      {"parent deactivated in OnEnable stops the walk", Hook::OnEnable, Act::Deactivate, "P",
       {{"P", "", false}, {"A", "P", false}, {"B", "P", false}},
       [](C c) { EXPECT_EQ(c.at("B")[0].awake, 0); }},
      {"next sibling destroyed in OnEnable", Hook::OnEnable, Act::Destroy, "B", {{"B", "-", false}, {"C", "P", true}}},
      {"component added to the next sibling in OnEnable", Hook::OnEnable, Act::AddComponent, "B", {{"B", "P", true}},
       [](C c) { EXPECT_EQ(c.at("B")[0].enable, 1); }},
      {"object instantiated under the walked parent in OnEnable", Hook::OnEnable, Act::Instantiate, "P",
       {{"Spawn", "P", true}, {"C", "P", true}}, [](C c) { EXPECT_EQ(c.at("Spawn")[0].enable, 1); }},
      {"a child that re-parents itself in Awake", Hook::Awake, Act::ParentToElsewhere, "A",
       {{"A", "Elsewhere", true}, {"B", "P", true}, {"C", "P", true}}},
      {"parent deactivated in Awake: the rest of the subtree stays asleep", Hook::Awake, Act::Deactivate, "P",
       {{"A", "P", false}, {"B", "P", false}, {"C", "P", false}},
       [](C c) {
         // P was switched off inside A's Awake, so A has woken but its OnEnable must not follow,
         // and the walk must not reach C at all.
         EXPECT_EQ(c.at("A")[0].enable, 0);
         EXPECT_EQ(c.at("C")[0].awake, 0);
       }},
      {"component added to itself in Awake wakes at once", Hook::Awake, Act::AddComponent, "A", {{"A", "P", true}}},
      {"object instantiated in Awake", Hook::Awake, Act::Instantiate, "", {{"Spawn", "", true}, {"C", "P", true}}},
      // Start and Update.
      {"sibling moved under an inactive parent in Start", Hook::Start, Act::ParentToHidden, "B", {{"B", "Hidden", false}},
       [](C c) { EXPECT_EQ(c.at("B")[0].disable, 1); }},
      {"object instantiated in Start runs", Hook::Start, Act::Instantiate, "P", {{"Spawn", "P", true}},
       [](C c) { EXPECT_GE(c.at("Spawn")[0].update, 1); }},
      {"destroys itself in Update", Hook::Update, Act::Destroy, "A", {{"A", "-", false}, {"B", "P", true}}},
      {"re-parents itself under an inactive parent in Update", Hook::Update, Act::ParentToHidden, "A", {{"A", "Hidden", false}}},
      {"switched off and on in its own Update is updated once a frame", Hook::Update, Act::SwitchOffAndOn, "A",
       {{"A", "P", true}}, [](C c) { EXPECT_EQ(c.at("A")[0].update, c.at("B")[0].update); }},
      {"deactivates its sibling in Update", Hook::Update, Act::Deactivate, "C", {{"C", "P", false}},
       [](C c) { EXPECT_EQ(c.at("C")[0].disable, 1); }},
      // Deactivation walk over P's children.
      {"next sibling moved to an active parent in OnDisable stays enabled", Hook::OnDisable, Act::ParentToElsewhere, "B",
       {{"B", "Elsewhere", true}, {"C", "P", false}}, [](C c) { EXPECT_EQ(c.at("B")[0].disable, 0); }},
      {"parent re-activated in OnDisable", Hook::OnDisable, Act::Activate, "P",
       {{"P", "", true}, {"A", "P", true}, {"B", "P", true}, {"C", "P", true}}},
      {"component added to the next sibling in OnDisable sleeps", Hook::OnDisable, Act::AddComponent, "B", {{"B", "P", false}}},
      {"next sibling destroyed in OnDisable", Hook::OnDisable, Act::Destroy, "B", {{"B", "-", false}, {"C", "P", false}}},
      // The sweep of P.
      {"a sibling cannot escape the sweep in OnDestroy", Hook::OnDestroy, Act::ParentToElsewhere, "B",
       {{"P", "-", false}, {"B", "-", false}, {"Elsewhere", "", true}}},
      {"object instantiated as a root in OnDestroy survives", Hook::OnDestroy, Act::Instantiate, "",
       {{"P", "-", false}, {"Spawn", "", true}}},
      {"component added to itself in OnDestroy goes with it", Hook::OnDestroy, Act::AddComponent, "A", {{"A", "-", false}}},
      {"an object outside destroyed in OnDestroy", Hook::OnDestroy, Act::Destroy, "Elsewhere",
       {{"P", "-", false}, {"Elsewhere", "-", false}, {"Hidden", "", false}}},
      // A trigger message walks A's components.
      {"destroys itself in a trigger callback", Hook::Trigger, Act::Destroy, "A", {{"A", "-", false}, {"B", "P", true}}},
      {"deactivates itself in a trigger callback", Hook::Trigger, Act::Deactivate, "A", {{"A", "P", false}}},
      {"re-parents itself in a trigger callback", Hook::Trigger, Act::ParentToHidden, "A", {{"A", "Hidden", false}}},
      {"a component added in a trigger callback misses that message", Hook::Trigger, Act::AddComponent, "A", {{"A", "P", true}},
       [](C c) {
         // Checked first because the lines below index the second probe; on failure it leaves just
         // this lambda.
         ASSERT_EQ(c.at("A").size(), 2u);
         EXPECT_EQ(c.at("A")[0].trigger, 1);
         // The message goes to the components A had when it began, so the newcomer is enabled but
         // does not hear of this contact.
         EXPECT_EQ(c.at("A")[1].trigger, 0);
         EXPECT_EQ(c.at("A")[1].enable, 1);
       }},
      {"object instantiated in a trigger callback", Hook::Trigger, Act::Instantiate, "P", {{"Spawn", "P", true}}},
  };
  return rows;
}

TEST_P(WalkRuleTest, EndsWhereTheRuleSays) { CheckRow(GetParam()); }

// Test names may hold only letters and digits here, so other characters are dropped and the next
// letter is raised: "object instantiated in Awake" becomes ObjectInstantiatedInAwake. Names must
// also be unique, so two descriptions may not differ in punctuation alone.
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  std::string name;
  bool up = true;
  for (const char* p = info.param.what; *p; ++p) {
    // The cast is needed because isalnum and toupper are undefined for negative char values.
    if (std::isalnum(static_cast<unsigned char>(*p))) {
      name += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
      up = false;
    } else {
      up = true;
    }
  }
  return name;
}

// Makes one test per row, so a failing row is reported under its own name and the others still
// run.
INSTANTIATE_TEST_SUITE_P(Walks, WalkRuleTest, ::testing::ValuesIn(Rows()), RowName);

}  // namespace
