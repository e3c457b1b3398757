/*
 * Changes which parent or scene owns an object and brings the objects' active state in line with
 * their new place. Most operations open a Transition, edit the lists or flags, then call Refresh
 * or RefreshComponent, which compare the wanted state with the present one and run Awake, OnEnable
 * or OnDisable on a difference. Those handlers may change the tree themselves, so Refresh uses an
 * epoch to notice it, and destroys asked for during a walk are queued. With s_Checks on, the end
 * of the outermost Transition runs CheckTree on the trees touched.
 */
#include "engine/scene/SceneTree.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

// ---------------------------------------------------------------- transitions

// Counts nesting (a handler's transition inside another's walk) and, when the outermost
// one ends, checks the trees it touched.
class SceneTree::Transition {
 public:
  explicit Transition(const char* what) : m_What(what) {
    ++s_TransitionDepth;
    ++s_WalkDepth;
  }
  ~Transition() {
    --s_WalkDepth;
    // No check while an exception unwinds, as the tree may be half changed; what was touched stays
    // listed for the next check.
    if (--s_TransitionDepth == 0 && s_Checks && std::uncaught_exceptions() == 0) Check();
  }
  Transition(const Transition&) = delete;
  Transition& operator=(const Transition&) = delete;

  /// A tree to check afterwards: the one `go` is in when the transition ends.
  void Touch(GameObject* go) {
    // Held as a Ref because the object may be gone by the time of the check, which then skips it.
    if (s_Checks && go) Touched().emplace_back(go);
  }
  void Touch(Scene* scene) {
    // The raw pointer is only compared with the loaded scenes and never dereferenced, so the scene
    // may be gone by then.
    if (s_Checks && scene) TouchedScenes().push_back(scene);
  }

 private:
  static std::vector<Ref<GameObject>>& Touched() {
    // Static, so nested transitions add to the same list and the outermost one checks for them
    // all.
    static std::vector<Ref<GameObject>> v;
    return v;
  }
  static std::vector<Scene*>& TouchedScenes() {
    static std::vector<Scene*> v;
    return v;
  }
  // Empties the shared lists first, then finds each surviving object's root as it stands now.
  // Objects of one tree share a root, which is checked once. The first problem found is printed
  // and ends the process.
  void Check() {
    std::vector<Ref<GameObject>> touched;
    touched.swap(Touched());
    std::vector<Scene*> scenes;
    scenes.swap(TouchedScenes());
    std::vector<const GameObject*> roots;
    for (auto& r : touched)
      if (GameObject* go = r.Get()) {
        const GameObject* root = &go->GetTransform().Root().GetGameObject();
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
      }
    std::string problem;
    for (const GameObject* root : roots)
      if (problem.empty()) problem = CheckTree(*root);
    if (problem.empty() && Engine::HasCurrent()) {
      // A scene whose root went: no destroyed root stays listed.
      for (auto& loaded : Engine::Current().Scenes().LoadedScenes())
        if (std::find(scenes.begin(), scenes.end(), loaded.get()) != scenes.end())
          for (auto& root : loaded->Roots())
            if (!root->IsAlive()) problem = fmt::format("scene \"{}\" still lists a destroyed root", loaded->Name());
    }
    if (!problem.empty()) {
      std::fprintf(stderr, "scene tree broken after %s: %s\n", m_What, problem.c_str());
      std::abort();
    }
  }

  // Not copied, so the text must outlive the transition; callers pass literals.
  const char* m_What;
};

std::vector<GameObject*>& SceneTree::ChildStack() {
  static std::vector<GameObject*> stack;
  return stack;
}

// Asks only the direct parent, whose flag already covers everything above it, so a parent must be
// refreshed before its children. Example: with the root switched off, its flag is false, and a
// child whose own m_ActiveSelf is true still gets false.
bool SceneTree::ShouldBeActive(const GameObject& go) {
  if (go.m_Constructing || go.m_Dying || !go.m_ActiveSelf) return false;
  return go.m_Parent ? go.m_Parent->m_ActiveInHierarchy : true;
}

// Climbs to the root because DestroyNow sets m_Dying only on the object it was given, not on those
// below.
bool SceneTree::IsDying(const GameObject& go) {
  for (const GameObject* g = &go; g; g = g->m_Parent)
    if (g->m_Dying) return true;
  return false;
}

// Brings `go` and its subtree to the state their place asks for. Each step is idempotent,
// so a handler's nested transition may finish the job; this walk then stops.
void SceneTree::Refresh(GameObject& go) {
  const bool want = ShouldBeActive(go);
  // When the flag already fits, the subtree is not visited: it follows this flag and has nothing
  // to change.
  if (want == go.m_ActiveInHierarchy) return;
  // Set before the walk, since RefreshComponent and the children's ShouldBeActive read it.
  go.m_ActiveInHierarchy = want;
  // Marks this walk as the latest for the object. If it takes epoch 5 and an Awake calls
  // SetActive(false), the nested Refresh makes it 6; current() then fails, and this walk stops
  // rather than waking components the nested one has just put to rest.
  const uint32_t epoch = ++go.m_ActivationEpoch;
  auto current = [&go, epoch] { return go.m_ActivationEpoch == epoch; };
  Engine* engine = Engine::HasCurrent() ? &Engine::Current() : nullptr;
  ForEachComponent(go, [&](Component& c) {
    if (!current()) return false;
    if (!want && engine) engine->Routines().StopAll(c);  // inactive objects run no routines
    RefreshComponent(c);
    return true;
  });
  if (!current()) return;
  // Children come after the object's own components, so a parent's Awake and OnEnable run before
  // those of its children.
  ForEachChild(go, [&](GameObject& ch) {
    if (!current()) return false;
    Refresh(ch);
    return true;
  });
}

void SceneTree::RefreshComponent(Component& c) {
  if (!Engine::HasCurrent()) return;
  Engine& engine = Engine::Current();
  GameObject& go = *c.m_GameObject;
  // m_Enabled plays no part here: a component that is switched off still gets Awake on an active
  // object, just not OnEnable.
  if (go.m_ActiveInHierarchy && !c.m_Awoken && !c.m_Dying) {
    // Set before the call, so a nested refresh from inside Awake does not wake it a second time.
    c.m_Awoken = true;
    engine.Guard(&c, [&] { c.Awake(); });
  }
  // A component whose destroy is pending is not enabled anew, but keeps running until the sweep.
  const bool want = go.m_ActiveInHierarchy && c.m_Awoken && c.m_Enabled && !c.m_Dying &&
                    (c.m_EnabledCalled || !c.IsDestroyPending());
  if (want && !c.m_EnabledCalled) {
    // Recorded before the handler runs. If OnEnable switches the component off, the nested refresh
    // sees it as enabled and runs OnDisable to match.
    c.m_EnabledCalled = true;
    if (&c != go.m_Transform) engine.OnComponentEnabled(c);
    engine.Guard(&c, [&] { c.OnEnable(); });
  } else if (!want && c.m_EnabledCalled) {
    c.m_EnabledCalled = false;
    engine.OnComponentDisabled(c);
    engine.Guard(&c, [&] { c.OnDisable(); });
  }
}

// ---------------------------------------------------------------- child-list surgery

namespace {
// Goes up with every Detach and Attach, so a re-parent adds two. A value that differs from one
// read earlier means some object's parent chain has changed since.
uint64_t g_ChainEpoch = 0;
}  // namespace

uint64_t SceneTree::ChainEpoch() { return g_ChainEpoch; }

// Hands ownership to the caller; dropping the result frees the object with its whole subtree. The
// result is null if no list held it.
std::unique_ptr<GameObject> SceneTree::Detach(GameObject& go) {
  std::vector<std::unique_ptr<GameObject>>* list = nullptr;
  if (go.m_Parent)
    list = &go.m_Parent->m_Children;
  else if (go.m_Scene)
    list = &go.m_Scene->m_Roots;
  std::unique_ptr<GameObject> owned;
  if (list) {
    auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == &go; });
    if (it != list->end()) {
      owned = std::move(*it);
      list->erase(it);
    }
  }
  // Cleared only now, since these two fields chose the list to search.
  go.m_Parent = nullptr;
  go.m_Scene = nullptr;
  ++g_ChainEpoch;
  go.m_Transform->MarkWorldStale();  // its chain changed
  return owned;
}

// Without a parent, `scene` must not be null. Only roots store their scene; a child's m_Scene
// stays null, and CheckTree reports one that is set.
void SceneTree::Attach(std::unique_ptr<GameObject> go, GameObject* parent, Scene* scene) {
  GameObject& ref = *go;
  if (parent) {
    ref.m_Parent = parent;
    ref.m_Scene = nullptr;
    parent->m_Children.push_back(std::move(go));
  } else {
    ref.m_Parent = nullptr;
    ref.m_Scene = scene;
    scene->m_Roots.push_back(std::move(go));
  }
  ++g_ChainEpoch;
  ref.m_Transform->MarkWorldStale();  // its chain changed
}

// ---------------------------------------------------------------- creation

GameObject& SceneTree::CreateRoot(std::string name, Scene& scene) {
  Transition t("creating an object");
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject& go = *owned;
  Attach(std::move(owned), nullptr, &scene);
  t.Touch(&go);
  Refresh(go);
  return go;
}

GameObject& SceneTree::CreateForBuild(std::string name, GameObject* parent, Scene* scene) {
  if (parent && IsDying(*parent))
    throw std::logic_error(fmt::format("cannot create \"{}\" under \"{}\", which is being destroyed", name, parent->Name()));
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject& go = *owned;
  // Keeps ShouldBeActive false, so nothing wakes while the object is being filled, even under an
  // active parent. FinishBuild lifts it.
  go.m_Constructing = true;
  Attach(std::move(owned), parent, scene);
  return go;
}

void SceneTree::FinishBuild(const std::vector<GameObject*>& created, const std::vector<GameObject*>& tops) {
  Transition t("building objects");
  // Refs, because handlers run between one top and the next; a top that is gone by its turn is
  // skipped.
  std::vector<Ref<GameObject>> live(tops.begin(), tops.end());
  // Every flag is cleared before the first Refresh. A child still under construction would be
  // passed over as inactive when its parent's walk reached it.
  for (GameObject* go : created) go->m_Constructing = false;
  for (auto& top : live) {
    t.Touch(top.Get());
    if (GameObject* go = top.Get()) Refresh(*go);
  }
}

// Objects still under construction were never woken, so they go without OnDisable or OnDestroy;
// the pointer Detach returns is simply dropped.
void SceneTree::AbandonBuild(const std::vector<GameObject*>& tops) {
  // Tops were attached first, so freeing them frees everything built under them.
  for (GameObject* top : tops) Detach(*top);
}

// ---------------------------------------------------------------- structure

void SceneTree::SetParent(GameObject& go, GameObject* parent, bool worldPositionStays) {
  if (parent == go.m_Parent) return;
  // Starts at the new parent itself, so parenting an object to itself throws as well.
  for (const GameObject* g = parent; g; g = g->m_Parent)
    if (g == &go) throw std::invalid_argument("cannot parent \"" + go.Name() + "\" under its own descendant");
  if (IsDying(go)) {
    Log::Warning(fmt::format("\"{}\" is being destroyed and cannot be re-parented", go.Name()));
    return;
  }
  if (parent && IsDying(*parent)) {
    Log::Warning(fmt::format("cannot parent \"{}\" under \"{}\", which is being destroyed", go.Name(), parent->Name()));
    return;
  }
  Transition t("re-parenting");
  Transform& tr = go.GetTransform();
  // World values and scene are read before Detach, which cuts the chain they come from.
  const Vector3 wp = tr.Position();
  const Quaternion wr = tr.Rotation();
  const Vector3 ws = tr.LossyScale();
  Scene* scene = go.GetScene();
  t.Touch(go.m_Parent);

  std::unique_ptr<GameObject> owned = Detach(go);
  Attach(std::move(owned), parent, scene);

  if (worldPositionStays) {
    tr.SetPosition(wp);
    tr.SetRotation(wr);
    Vector3 ps = parent ? parent->GetTransform().LossyScale() : Vector3::One();
    auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
    // Divides the old world scale by the new parent's: 6 under a parent of 2 gives a local 3. An
    // axis where the parent's scale is 0 takes the world value unchanged instead of dividing by
    // zero.
    tr.SetLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
  }
  t.Touch(&go);
  // Needed because the new parent may differ in active state; handlers run only if the object's
  // own state changes with it.
  Refresh(go);
}

void SceneTree::SetSiblingIndex(GameObject& go, int index) {
  auto* list = go.m_Parent ? &go.m_Parent->m_Children : go.m_Scene ? &go.m_Scene->m_Roots : nullptr;
  if (!list || list->empty()) return;
  auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == &go; });
  if (it == list->end()) return;
  const int cur = static_cast<int>(it - list->begin());
  // Out-of-range values go to the nearest end: with three siblings, 9 becomes 2 and -1 becomes 0.
  index = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  if (cur == index) return;
  Transition t("reordering siblings");
  auto owned = std::move(*it);
  list->erase(it);
  // The index counts positions after the removal. Moving A to 2 in A, B, C leaves B, C, and
  // inserting at 2 gives B, C, A.
  list->insert(list->begin() + index, std::move(owned));
  t.Touch(&go);
}

// Does nothing for a child. No Refresh is needed, since a root's active state does not depend on
// its scene, so no handlers run.
void SceneTree::MoveToScene(GameObject& root, Scene& scene) {
  if (root.m_Parent || root.m_Scene == &scene) return;
  Transition t("moving a root to another scene");
  t.Touch(root.m_Scene);
  Attach(Detach(root), nullptr, &scene);
  t.Touch(&root);
}

void SceneTree::AttachComponent(GameObject& go, std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.m_GameObject = &go;
  go.m_Components.push_back(std::move(c));
  go.m_ContactsKnown = false;
  // On an inactive object the component just waits; the Refresh that activates the object wakes
  // it. On an active one, Awake and OnEnable run before this returns.
  if (!go.m_ActiveInHierarchy) return;
  Transition t("adding a component");
  t.Touch(&go);
  RefreshComponent(ref);
}

// ---------------------------------------------------------------- state

void SceneTree::SetActive(GameObject& go, bool active) {
  if (go.m_ActiveSelf == active) return;
  go.m_ActiveSelf = active;
  if (go.m_Constructing) return;  // the build's end wakes it
  Transition t(active ? "activating" : "deactivating");
  t.Touch(&go);
  // Under an inactive parent only m_ActiveSelf changes: the wanted state stays false and Refresh
  // returns at once.
  Refresh(go);
}

void SceneTree::SetEnabled(Component& c, bool enabled) {
  if (c.m_Enabled == enabled) return;
  c.m_Enabled = enabled;
  // The flag alone is enough here; RefreshComponent reads it once the object becomes active.
  if (!c.m_GameObject || c.m_GameObject->m_Constructing) return;
  Transition t(enabled ? "enabling a component" : "disabling a component");
  t.Touch(c.m_GameObject);
  RefreshComponent(c);
}

// ---------------------------------------------------------------- destruction

void SceneTree::TearDown(GameObject& go) {
  ForEachChild(go, [](GameObject& ch) { TearDown(ch); });
  Engine* engine = Engine::HasCurrent() ? &Engine::Current() : nullptr;
  ForEachComponent(go, [&](Component& c) {
    // Set before OnDestroy, so nothing that handler does can wake or enable the component again.
    c.m_Dying = true;
    if (engine) {
      engine->Routines().StopAll(c);
      // Only components that had Awake get OnDestroy, so those on an object that was never active
      // go silently.
      if (c.m_Awoken && &c != go.m_Transform) engine->Guard(&c, [&] { c.OnDestroy(); });
    }
    c.MarkDead();
  });
  go.MarkDead();
}

void SceneTree::DestroyNow(GameObject& go) {
  if (!go.IsAlive() || go.m_Dying) return;
  // Freeing an object now could pull it from under a loop that is still visiting it, so the
  // destroy is queued instead.
  if (InWalk()) {
    Engine::Current().QueueDestroy(go, 0.0f);
    return;
  }
  // Read before Detach clears them. They are what gets touched, as the object itself no longer
  // exists when the check runs.
  GameObject* parent = go.m_Parent;
  Scene* scene = go.m_Scene;
  {
    Transition t("destroying an object");
    t.Touch(parent);
    t.Touch(scene);
    // Makes ShouldBeActive false whatever m_ActiveSelf says, so the Refresh below switches the
    // whole subtree off. Every OnDisable thus runs before the first OnDestroy.
    go.m_Dying = true;
    Refresh(go);   // OnDisable over the subtree
    TearDown(go);  // OnDestroy, children first
    Detach(go);    // frees it
  }
  if (Engine::HasCurrent()) Engine::Current().CompactBehaviours();
}

// A Transform is refused, since CheckTree expects each object to keep its own as the first
// component.
void SceneTree::DestroyNow(Component& c) {
  if (!c.IsAlive() || c.m_Dying || !c.m_GameObject || &c == c.m_GameObject->m_Transform) return;
  if (InWalk()) {
    Engine::Current().QueueDestroy(c, 0.0f);
    return;
  }
  GameObject& go = *c.m_GameObject;
  {
    Transition t("destroying a component");
    t.Touch(&go);
    c.m_Dying = true;
    RefreshComponent(c);  // OnDisable
    if (Engine::HasCurrent()) {
      Engine& engine = Engine::Current();
      engine.Routines().StopAll(c);
      if (c.m_Awoken) engine.Guard(&c, [&] { c.OnDestroy(); });
    }
    c.MarkDead();
    auto& v = go.m_Components;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == &c; });
    // Frees the component, so `c` must not be used after this.
    if (it != v.end()) v.erase(it);
    go.m_ContactsKnown = false;
  }
  if (Engine::HasCurrent()) Engine::Current().CompactBehaviours();
}

// ---------------------------------------------------------------- checks

namespace {
std::string PathOf(const GameObject& go) {
  std::string path = go.Name();
  // Puts each ancestor's name in front: "Hinge" becomes "Door/Hinge" once its parent Door is
  // reached.
  for (const GameObject* p = go.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return "\"" + path + "\"";
}
}  // namespace

// Returns the first fault found, or an empty string when the tree holds together. It changes
// nothing and runs no handlers.
std::string SceneTree::CheckTree(const GameObject& root) {
  if (root.m_Parent) return PathOf(root) + " is not a root";
  if (!root.m_Scene) return PathOf(root) + " is a root of no scene";
  auto& roots = root.m_Scene->m_Roots;
  if (std::none_of(roots.begin(), roots.end(), [&](auto& r) { return r.get() == &root; }))
    return PathOf(root) + " is missing from its scene's roots";
  const bool engine = Engine::HasCurrent();
  std::vector<const GameObject*> stack{&root};
  while (!stack.empty()) {
    const GameObject& go = *stack.back();
    stack.pop_back();
    if (!go.IsAlive() || go.m_Dying) return PathOf(go) + " is destroyed but still in the tree";
    if (go.m_ActiveInHierarchy != ShouldBeActive(go))
      return fmt::format("{} is {} in the hierarchy, its place says {}", PathOf(go), go.m_ActiveInHierarchy ? "active" : "inactive",
                         ShouldBeActive(go) ? "active" : "inactive");
    if (go.m_Components.empty() || go.m_Components.front().get() != go.m_Transform) return PathOf(go) + " lost its Transform";
    for (auto& c : go.m_Components) {
      if (!c->IsAlive() || c->m_Dying) return PathOf(go) + " holds a destroyed component";
      if (c->m_GameObject != &go) return PathOf(go) + " holds a component of another object";
      // Without an engine RefreshComponent returns early, so the woken and enabled flags say
      // nothing about the tree.
      if (!engine) continue;
      if (go.m_ActiveInHierarchy && !c->m_Awoken) return PathOf(go) + " is active but " + c->TypeName() + " never woke";
      if (c->m_EnabledCalled && !(go.m_ActiveInHierarchy && c->m_Enabled))
        return PathOf(go) + ": " + c->TypeName() + " is enabled on an inactive object or while switched off";
      // A component waiting to be destroyed may rightly be left off, as RefreshComponent does not
      // enable it anew.
      if (!c->m_EnabledCalled && go.m_ActiveInHierarchy && c->m_Enabled && !c->IsDestroyPending())
        return PathOf(go) + ": " + c->TypeName() + " should be enabled";
    }
    for (auto& ch : go.m_Children) {
      if (ch->m_Parent != &go) return PathOf(*ch) + " is listed under " + PathOf(go) + " but names another parent";
      if (ch->m_Scene) return PathOf(*ch) + " is a child but also a scene root";
      stack.push_back(ch.get());
    }
  }
  return {};
}

}  // namespace engine
