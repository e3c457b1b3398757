/*
 * Keeps the list of loaded scenes and carries each load from request to completion. LoadSceneAsync
 * reads the file at once and queues a Pending; AdvanceLoads moves the front of that queue one step
 * per call, and Complete swaps the scenes, builds the objects and then tells the engine, the
 * listeners and the operation's own callbacks, in that order. Slot 0 of m_Scenes holds the
 * persistent scene from construction on, and the unload loops and resize(1) rely on that. m_Active
 * points into m_Scenes, so it is cleared whenever its scene goes.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneTree.h"
#include "nlohmann/json.hpp"

namespace engine {

struct SceneManager::Pending {
  std::shared_ptr<AsyncOperation> op;
  std::shared_ptr<const nlohmann::json> content;
  std::string file;
  // 0 until the first AdvanceLoads reaches this load, then 1; the call after that completes it.
  int stage = 0;
};

void AsyncOperation::OnCompleted(std::function<void()> fn) {
  if (m_Done)
    fn();
  else
    m_Completed.push_back(std::move(fn));
}

SceneManager::SceneManager(Engine& engine) : m_Engine(engine) {
  auto persistent = std::make_unique<Scene>("DontDestroyOnLoad");
  persistent->m_Persistent = true;
  m_Scenes.push_back(std::move(persistent));
}

SceneManager::~SceneManager() = default;

Scene& SceneManager::PersistentScene() { return *m_Scenes.front(); }

Scene& SceneManager::ActiveScene() {
  if (!m_Active) {
    m_Scenes.push_back(std::make_unique<Scene>("Untitled"));
    m_Active = m_Scenes.back().get();
  }
  return *m_Active;
}

const std::string& SceneManager::ActiveSceneName() { return ActiveScene().Name(); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto p = std::make_unique<Pending>();
  try {
    p->content = SceneLoader::LoadSceneShared(name, &p->file);  // throws on a missing or broken file
  } catch (const SceneFileError& e) {
    if (!m_OnLoadFailure) throw;
    // This operation never enters m_Pending, so it stays at progress 0 and callbacks given to it
    // never run.
    auto failed = std::make_shared<AsyncOperation>();
    failed->m_SceneName = name;
    Log::Error(fmt::format("scene \"{}\" cannot be loaded: {}", name, e.what()));
    // Called through a copy, so a handler that sets another handler does not destroy the function
    // it is running in.
    auto handler = m_OnLoadFailure;
    handler(name, e.what());
    return failed;
  }
  p->op = std::make_shared<AsyncOperation>();
  p->op->m_SceneName = name;
  auto op = p->op;
  m_Pending.push_back(std::move(p));
  return op;
}

void SceneManager::DontDestroyOnLoad(GameObject& go) {
  GameObject* root = &go.GetTransform().Root().GetGameObject();
  Scene* from = root->GetScene();
  if (!from || from->m_Persistent) return;
  SceneTree::MoveToScene(*root, PersistentScene());
}

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> fn) {
  int id = m_NextListener++;
  m_Listeners.emplace_back(id, std::move(fn));
  return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
  std::erase_if(m_Listeners, [&](auto& l) { return l.first == id; });
}

// Only the front load moves. With A and B queued, four calls give: A at 0.5, A done, B at 0.5, B
// done.
void SceneManager::AdvanceLoads() {
  if (m_Pending.empty()) return;
  Pending& p = *m_Pending.front();
  if (p.stage == 0) {
    p.stage = 1;
    p.op->m_Progress = 0.5f;
    return;
  }
  // Taken off the queue before Complete, because handlers run in there and may call
  // LoadSceneAsync, which grows m_Pending.
  std::unique_ptr<Pending> done = std::move(m_Pending.front());
  m_Pending.erase(m_Pending.begin());
  Complete(*done);
}

void SceneManager::UnloadScene(Scene& s) {
  m_Engine.NotifySceneUnloading(s);
  // Destroy roots from the last, each fully, so that a root's OnDestroy sees the others.
  while (!s.Roots().empty()) {
    GameObject* last = s.Roots().back().get();
    m_Engine.DestroyImmediate(*last);
    if (!s.Roots().empty() && s.Roots().back().get() == last) break;  // asked inside a walk: the sweep takes it
  }
}

void SceneManager::Complete(Pending& p) {
  // Replace every loaded scene but the persistent one.
  for (size_t i = m_Scenes.size(); i-- > 1;) UnloadScene(*m_Scenes[i]);
  m_Scenes.resize(1);
  m_Active = nullptr;
  // Objects destroyed with the old scene may have queued destroys of their own.
  m_Engine.FlushDestroys();

  auto scene = std::make_unique<Scene>(p.op->m_SceneName);
  Scene& ref = *scene;
  m_Scenes.push_back(std::move(scene));
  // Listed and active before the build, so that objects waking in BuildScene find their own scene
  // through ActiveScene.
  m_Active = &ref;
  try {
    SceneLoader::BuildScene(ref, *p.content, p.file);
  } catch (const SceneFileError& e) {
    if (!m_OnLoadFailure) throw;
    // Nothing half built stays behind: its objects never woke as a scene.
    UnloadScene(ref);
    m_Scenes.pop_back();
    m_Active = nullptr;
    m_Engine.FlushDestroys();
    Log::Error(fmt::format("scene \"{}\" cannot be loaded: {}", p.op->m_SceneName, e.what()));
    auto handler = m_OnLoadFailure;
    handler(p.op->m_SceneName, e.what());
    return;
  }
  Log::Info(fmt::format("Scene loaded: {}", ref.Name()));
  p.op->m_Progress = 1.0f;
  p.op->m_Done = true;
  m_Engine.NotifySceneLoaded(ref);
  for (size_t i = 0; i < m_Listeners.size(); ++i) {
    // Indexed and copied because a listener may add others, which can reallocate the vector. One
    // added here is still called for this scene.
    auto fn = m_Listeners[i].second;
    fn(ref);
  }
  // m_Done is already true, so an OnCompleted made by one of these callbacks runs at once instead
  // of joining the list.
  auto callbacks = std::move(p.op->m_Completed);
  for (auto& fn : callbacks) fn();
}

// Counts down to slot 0, so the persistent scene loses its objects too, but its Scene stays in
// place for PersistentScene.
void SceneManager::UnloadAll() {
  m_Pending.clear();
  for (size_t i = m_Scenes.size(); i-- > 0;) UnloadScene(*m_Scenes[i]);
  m_Scenes.resize(1);
  m_Active = nullptr;
}

}  // namespace engine
