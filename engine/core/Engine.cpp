#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "engine/io/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTree.h"

namespace engine {

namespace {
std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

void Object::Destroy(Object* obj, float delaySeconds) {
  if (!obj || !obj->IsAlive()) return;
  Engine::Current().QueueDestroy(*obj, delaySeconds);
}

Engine::Engine() : m_Scenes(std::make_unique<SceneManager>(*this)) {
  m_Prev = s_Current;
  s_Current = this;
  m_PrevClock = Clock::Current();
  Clock::SetCurrent(&m_Clock);
  m_PrevScheduler = RoutineScheduler::Current();
  RoutineScheduler::SetCurrent(&m_Routines);
  // Room for the destroys of a busy frame, so the first ones in play allocate nothing.
  m_PendingDestroys.reserve(64);
  m_DueDestroys.reserve(64);
  m_LaterDestroys.reserve(64);
}

Engine::~Engine() {
  // Objects go first (their OnDisable/OnDestroy may still talk to modules), then modules.
  m_Scenes->UnloadAll();
  m_Routines.Clear();
  m_PendingDestroys.clear();
  while (!m_Modules.empty()) m_Modules.pop_back();
  m_Scenes.reset();
  s_Current = m_Prev;
  Clock::SetCurrent(m_PrevClock);
  RoutineScheduler::SetCurrent(m_PrevScheduler);
}

Engine& Engine::Current() {
  assert(s_Current && "no engine is running");
  if (!s_Current) throw std::logic_error("no engine is running");
  return *s_Current;
}

void Engine::AddModule(std::type_index type, std::unique_ptr<EngineModule> module) {
  int order = module->Order();
  auto it = std::find_if(m_Modules.begin(), m_Modules.end(), [&](const ModuleSlot& s) { return s.module->Order() > order; });
  m_Modules.insert(it, ModuleSlot{type, std::move(module)});
}

void Engine::RemoveModule(std::type_index type) {
  auto it = std::find_if(m_Modules.begin(), m_Modules.end(), [&](const ModuleSlot& s) { return s.type == type; });
  if (it != m_Modules.end()) m_Modules.erase(it);
}

template <class F>
void Engine::ForModules(F&& f) {
  // Modules may create other modules while running; walk by index.
  for (size_t i = 0; i < m_Modules.size(); ++i) {
    EngineModule* m = m_Modules[i].module.get();
    try {
      f(*m);
    } catch (...) {
      ReportException(nullptr, std::current_exception());
    }
  }
}

void Engine::Guard(Component* context, const std::function<void()>& fn) {
  try {
    fn();
  } catch (...) {
    ReportException(context, std::current_exception());
  }
}

void Engine::ReportException(Component* context, std::exception_ptr error) {
  std::string what = "unknown exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  std::string where = context ? context->GetGameObject().Name() + " (" + context->TypeName() + ")" : "engine module";
  Log::Error(fmt::format("exception in {}: {}", where, what));
  ++m_EscapedExceptions;
  if (s_Rethrow) std::rethrow_exception(error);
}

void Engine::AddResetHook(std::function<void()> hook) { ResetHooks().push_back(std::move(hook)); }

void Engine::ResetProcessState() {
  for (auto& h : ResetHooks()) h();
}

void Engine::OnComponentEnabled(Component& c) {
  // A component without any update (found on its first frame) needs no place in the list.
  if (c.m_NoUpdates != Component::kNoUpdates) {
    c.m_BehaviourSlot = static_cast<int32_t>(m_Behaviours.size());
    m_Behaviours.push_back(&c);
  }
  if (!c.m_Started) m_StartQueue.emplace_back(&c);
}

void Engine::OnComponentDisabled(Component& c) {
  if (c.m_BehaviourSlot >= 0 && static_cast<size_t>(c.m_BehaviourSlot) < m_Behaviours.size() &&
      m_Behaviours[static_cast<size_t>(c.m_BehaviourSlot)] == &c) {
    m_Behaviours[static_cast<size_t>(c.m_BehaviourSlot)] = nullptr;
    m_BehavioursDirty = true;
  }
  c.m_BehaviourSlot = -1;
}

void Engine::CompactBehaviours() {
  if (!m_BehavioursDirty || SceneTree::InWalk()) return;
  size_t w = 0;
  for (size_t r = 0; r < m_Behaviours.size(); ++r) {
    Component* c = m_Behaviours[r];
    if (!c) continue;
    c->m_BehaviourSlot = static_cast<int32_t>(w);
    m_Behaviours[w++] = c;
  }
  m_Behaviours.resize(w);
  m_BehavioursDirty = false;
}

void Engine::RunStarts() {
  // Components enabled by a Start start in the same pass, so loop until the queue is dry.
  // The two queues trade places and keep their buffers, so a frame with a start allocates nothing.
  SceneTree::WalkScope walk;
  for (int guard = 0; guard < 64 && !m_StartQueue.empty(); ++guard) {
    std::vector<Ref<Component>>& queue = m_Starting;
    queue.swap(m_StartQueue);
    for (auto& ref : queue) {
      Component* c = ref.Get();
      if (!c || c->m_Started || !c->m_EnabledCalled) continue;
      c->m_Started = true;
      Guard(c, [&] { c->Start(); });
    }
    queue.clear();
  }
}

template <class F>
void Engine::ForBehaviours(uint8_t skip, F&& f) {
  // The update walks follow the scene tree's walk rule: components enabled during the walk
  // wait for the next one (a component switched off and on again in the same walk moved
  // to the end, so it is not updated twice); components switched off are skipped. So are
  // components whose update is the empty default (`skip`); once all three are known to
  // be, the component leaves the list.
  SceneTree::WalkScope walk;
  const size_t n = m_Behaviours.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = m_Behaviours[i];
    if (!c || !c->m_Started || (c->m_NoUpdates & skip)) continue;
    // try/catch rather than Guard: no std::function per component and call.
    try {
      f(*c);
    } catch (...) {
      ReportException(c, std::current_exception());
    }
    if (c->m_NoUpdates == Component::kNoUpdates && m_Behaviours[i] == c) {
      m_Behaviours[i] = nullptr;
      c->m_BehaviourSlot = -1;
      m_BehavioursDirty = true;
    }
  }
}

void Engine::Tick(float realDt) {
  // 1. clocks
  m_Clock.BeginFrame(realDt);
  ForModules([](EngineModule& m) { m.OnFrameBegin(); });
  // 2. Start
  RunStarts();
  // 3. fixed steps
  const int stepsToCatchUp = int(Clock::kMaxDeltaTime / m_Clock.FixedDeltaTime()) + 1;
  int steps = m_Clock.TakeFixedSteps(std::min(stepsToCatchUp, kFixedStepsCeiling));
  for (int s = 0; s < steps; ++s) {
    m_Clock.BeginFixedStep();
    ForBehaviours(Component::kNoFixedUpdate, [](Component& c) { c.FixedUpdate(); });
    float dt = m_Clock.FixedDeltaTime();
    ForModules([dt](EngineModule& m) { m.OnFixedStep(dt); });
    m_Clock.EndFixedStep();
    CompactBehaviours();
  }
  // 4. input
  ForModules([](EngineModule& m) { m.OnInput(); });
  // 5. Update, routines, timers
  ForBehaviours(Component::kNoUpdate, [](Component& c) { c.Update(); });
  m_Routines.Tick(
      m_Clock, [](Component& c) { return c.IsAlive() && c.GetGameObject().ActiveInHierarchy(); },
      [this](Component& c, std::exception_ptr e) { ReportException(&c, e); });
  ForModules([](EngineModule& m) { m.OnAfterUpdate(); });
  // 6. LateUpdate, tweens
  ForBehaviours(Component::kNoLateUpdate, [](Component& c) { c.LateUpdate(); });
  ForModules([](EngineModule& m) { m.OnLateUpdate(); });
  // 7. render
  ForModules([](EngineModule& m) { m.OnRender(); });
  // 8. end of frame
  FlushDestroys();
  m_Scenes->AdvanceLoads();
  CompactBehaviours();
  ForModules([](EngineModule& m) { m.OnEndOfFrame(); });
}

void Engine::Run(int frames, float dt) {
  for (int i = 0; i < frames && !m_QuitRequested; ++i) Tick(dt);
}

void Engine::QueueDestroy(Object& obj, float delaySeconds) {
  if (auto* t = dynamic_cast<Transform*>(&obj)) {
    Log::Warning(fmt::format("a Transform cannot be destroyed (object \"{}\"); destroy the object instead", t->GetGameObject().Name()));
    return;
  }
  double at = m_Clock.Time() + (delaySeconds > 0 ? delaySeconds : 0.0);
  if (delaySeconds <= 0) obj.m_DestroyPending = true;
  m_PendingDestroys.push_back({&obj, obj.Life(), at});
}

void Engine::FlushDestroys() {
  if (SceneTree::InWalk()) return;  // never inside a walk: the end of the frame sweeps
  // `due` and `later` are kept between frames so that a frame with a destroy allocates nothing.
  std::vector<PendingDestroy>& due = m_DueDestroys;
  std::vector<PendingDestroy>& later = m_LaterDestroys;
  for (int guard = 0; guard < 64 && !m_PendingDestroys.empty(); ++guard) {
    due.clear();
    later.clear();
    for (auto& p : m_PendingDestroys) {
      if (!p.life->alive) continue;
      (p.at <= m_Clock.Time() + 1e-9 ? due : later).push_back(p);
    }
    m_PendingDestroys.swap(later);
    if (due.empty()) break;
    for (auto& p : due) {
      if (!p.life->alive) continue;  // went with an earlier one (a parent, its object)
      if (auto* go = dynamic_cast<GameObject*>(p.obj))
        DestroyImmediate(*go);
      else if (auto* c = dynamic_cast<Component*>(p.obj))
        DestroyComponentImmediate(*c);
    }
  }
  due.clear();  // lets go of the life tokens now, keeping the buffers
  later.clear();
}

void Engine::DestroyImmediate(GameObject& go) { SceneTree::DestroyNow(go); }

void Engine::DestroyComponentImmediate(Component& c) { SceneTree::DestroyNow(c); }

void Engine::NotifySceneLoaded(Scene& s) {
  ForModules([&](EngineModule& m) { m.OnSceneLoaded(s); });
}

void Engine::NotifySceneUnloading(Scene& s) {
  ForModules([&](EngineModule& m) { m.OnSceneUnloading(s); });
}

}  // namespace engine
