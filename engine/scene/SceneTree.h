#pragma once
// SceneTree: the one place that changes the shape or the state of the scene tree.
// GameObject, Component, Transform, the scene manager, the loader and the engine's sweep
// all ask it; nothing else edits a child list, a root list or an active/enabled flag.
//
// Transitions it performs:
//   attach / detach   creating an object, SetParent, sibling order, moving a root to
//                     another scene, adding a component
//   activate          SetActive, and any attach that changes active-in-hierarchy
//   enable            Component::SetEnabled
//   destroy           the end-of-frame sweep (Object::Destroy only marks; the sweep runs
//                     OnDisable, then OnDestroy children first, then frees)
//
// The walk rule. Handlers run in the middle of walks over an object's children or
// components (Awake/OnEnable while a subtree activates, OnDisable while it deactivates,
// OnDestroy while it is swept, physics and UI messages sent to an object's components).
// A handler may change the tree at once; the change is applied immediately, and the walk
// that was running goes on over the members it saw when it started, in that order:
//   - a member that left during the walk (re-parented away, destroyed) is skipped;
//   - a member that joined during the walk is not visited by it: joining is itself a
//     transition that brings the newcomer to the state its new place asks for (an object
//     attached under an active parent is activated by the attach);
//   - no member is visited twice, and none is skipped while it is still a member.
// When a handler changes the active state of the object being walked, the newer walk
// finishes the job and the older one stops. Objects are never freed inside a walk: a
// destroy asked for during one (even Engine::DestroyImmediate) waits for the sweep at the
// end of the frame. An object that the sweep has started on cannot be re-parented and
// nothing can be attached under it (a warning is logged; Instantiate under it throws).
//
// Debug builds check the affected trees after every outermost transition: parent and
// child links agree, active-in-hierarchy matches the ancestors, every awake component's
// enable state matches its object, and no destroyed object is reachable.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class Scene;

class SceneTree {
 public:
  // ---- creation
  /// A new active root object of `scene` (its components wake as they are added).
  static GameObject& CreateRoot(std::string name, Scene& scene);
  /// A number that changes whenever any object is attached to or detached from a parent
  /// or scene (created, re-parented, moved to a scene, removed): while it stays, every
  /// object keeps its chain of parents.
  static uint64_t ChainEpoch();
  /// A new object for a loader: attached under `parent` (or as a root of `scene`) but
  /// asleep until FinishBuild. Throws std::logic_error when `parent` is being destroyed.
  static GameObject& CreateForBuild(std::string name, GameObject* parent, Scene* scene);
  /// Ends the build of `created`, then wakes each of `tops` that its place makes active.
  static void FinishBuild(const std::vector<GameObject*>& created, const std::vector<GameObject*>& tops);
  /// Frees a half-built tree (a file that failed to load); nothing of it has woken.
  static void AbandonBuild(const std::vector<GameObject*>& tops);

  // ---- structure
  /// Re-parents (null: a root of the object's scene). With worldPositionStays the world
  /// pose is kept. Throws std::invalid_argument when `parent` is `go` or below it.
  static void SetParent(GameObject& go, GameObject* parent, bool worldPositionStays);
  static void SetSiblingIndex(GameObject& go, int index);
  /// Moves the root object `root` to the end of `scene`'s roots.
  static void MoveToScene(GameObject& root, Scene& scene);
  static void AttachComponent(GameObject& go, std::unique_ptr<Component> c);

  // ---- state
  static void SetActive(GameObject& go, bool active);
  static void SetEnabled(Component& c, bool enabled);

  // ---- destruction (the sweep; inside a walk these queue a destroy instead)
  static void DestroyNow(GameObject& go);
  static void DestroyNow(Component& c);
  /// True once the sweep has started on `go` or one of its ancestors.
  static bool IsDying(const GameObject& go);

  // ---- walks
  /// True while any walk or transition runs (frees are deferred then).
  static bool InWalk() { return s_WalkDepth > 0; }
  /// Marks a walk of the caller's own (the engine's update lists): frees wait until it ends.
  class WalkScope {
   public:
    WalkScope() { ++s_WalkDepth; }
    ~WalkScope() { --s_WalkDepth; }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;
  };
  /// Calls f(Component&) for the components `go` had when the walk started, by the walk
  /// rule. When f returns bool, false stops the walk.
  template <class F>
  static void ForEachComponent(GameObject& go, F&& f) {
    WalkScope walk;
    // Components only ever join at the end while a walk runs (removal is the sweep's),
    // so the members at the start are the first n.
    const size_t n = go.m_Components.size();
    for (size_t i = 0; i < n && i < go.m_Components.size(); ++i) {
      Component& c = *go.m_Components[i];
      if (!c.IsAlive()) continue;
      if (!Call(f, c)) return;
    }
  }
  /// Calls f(GameObject&) for the children `go` had when the walk started that are still
  /// its children when their turn comes. When f returns bool, false stops the walk.
  template <class F>
  static void ForEachChild(GameObject& go, F&& f) {
    WalkScope walk;
    if (go.m_Children.empty()) return;
    // The children as they were go on one shared stack: a nested walk pushes its own above
    // them and takes them off again, so walks allocate only while the stack first grows.
    std::vector<GameObject*>& stack = ChildStack();
    const size_t begin = stack.size();
    for (auto& ch : go.m_Children) stack.push_back(ch.get());
    const size_t end = stack.size();
    struct Pop {
      std::vector<GameObject*>& stack;
      size_t size;
      ~Pop() { stack.resize(size); }
    } pop{stack, begin};
    for (size_t i = begin; i < end; ++i) {
      GameObject* ch = stack[i];
      if (ch->m_Parent != &go || !ch->IsAlive()) continue;
      if (!Call(f, *ch)) return;
    }
  }

  /// Empty when the tree under `root` is consistent, otherwise what is wrong and where.
  static std::string CheckTree(const GameObject& root);
  /// Whether transitions check the trees they touched (on by default in debug builds).
  static void SetChecks(bool on) { s_Checks = on; }
  static bool Checks() { return s_Checks; }

 private:
  class Transition;
  static std::vector<GameObject*>& ChildStack();

  template <class F, class A>
  static bool Call(F& f, A& a) {
    if constexpr (std::is_same_v<std::invoke_result_t<F&, A&>, bool>)
      return f(a);
    else
      return f(a), true;
  }

  static bool ShouldBeActive(const GameObject& go);
  static void Refresh(GameObject& go);
  static void RefreshComponent(Component& c);
  static void TearDown(GameObject& go);
  static std::unique_ptr<GameObject> Detach(GameObject& go);
  static void Attach(std::unique_ptr<GameObject> go, GameObject* parent, Scene* scene);

  static inline int s_WalkDepth = 0;
  static inline int s_TransitionDepth = 0;
#ifdef NDEBUG
  static inline bool s_Checks = false;
#else
  static inline bool s_Checks = true;
#endif
};

}  // namespace engine
