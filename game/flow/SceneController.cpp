/*
 * Changes scenes through one lazily created instance. Load puts up the match-making panel if there
 * is a wait, then hands a coroutine to the persistent host and returns. The coroutine waits, loads
 * the scene and runs the caller's action.
 */
#include "game/flow/SceneController.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/ResetHook.h"
#include "engine/io/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/core/MonoSingleton.h"
#include "game/ui/GameUI.h"
#include "game/ui/MatchPanel.h"

namespace Quillmarch {

namespace {

// A function-local static is built on first use, so it does not depend on the initialization order
// of other globals.
std::unique_ptr<SceneController>& Slot() {
  static std::unique_ptr<SceneController> instance;
  return instance;
}

const engine::ResetHook g_Reset([] { SceneController::Reset(); });

}  // namespace

SceneController& SceneController::Instance() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<SceneController>();
  return *slot;
}

void SceneController::Reset() { Slot().reset(); }

void SceneController::Load(const std::string& sceneName, float waitTime, std::function<void()> action) {
  if (waitTime != 0.0f) {
    // The screen is a courtesy: a scene whose panel cannot be shown still loads.
    try {
      if (auto* ui = UI::GameUI::Instance())
        ui->ShowPanel<UI::MatchPanel>();
      else
        engine::Log::Warning("SceneController: no panel manager in this scene; loading \"" + sceneName + "\" without the match-making screen");
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("SceneController: the match-making screen could not be shown (") + e.what() + ")");
    }
  }
  MonoSingleton::Instance().RunSync(LoadRoutine(sceneName, waitTime, std::move(action)));
}

// The parameters are taken by value because the coroutine outlives the call to Load; references to
// the caller's string or action could dangle after the first wait.
engine::Routine SceneController::LoadRoutine(std::string sceneName, float waitTime, std::function<void()> callback) {
  co_await engine::WaitForSecondsRealtime(waitTime);  // a wait of 0 still lets one frame pass
  auto op = engine::Engine::Current().Scenes().LoadSceneAsync(sceneName);
  while (op->Progress() != 1.0f) co_await engine::NextFrame();
  // An empty std::function would throw when called, and Load's default action is empty.
  if (callback) callback();
}

}  // namespace Quillmarch
