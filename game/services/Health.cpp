#include "game/services/Health.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetHook.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/core/LocalizationManager.h"
#include "game/services/Constant.h"
#include "game/ui/ScreenMessage.h"

QM_REGISTER_COMPONENT(Health);

namespace {
const engine::ResetHook g_Reset([] {
  Health::nextSceneOverride.clear();
  Health::langOverride.clear();
});
}  // namespace

void Health::Reflect(engine::FieldVisitor& v) {
  v("health", health);
  v("NextScene", NextScene);
}

void Health::Initialize() {
  auto& scenes = engine::Engine::Current().Scenes();
  if (scenes.ActiveSceneName() != "health") scenes.LoadSceneAsync("health");
}

void Health::InstallLoadFailureRule() {
  auto& scenes = engine::Engine::Current().Scenes();
  // Set once a scene after the notice has loaded: from then on a failing scene is a
  // level the match moved on to, not the one the player started the game with.
  auto pastStart = std::make_shared<bool>(false);
  scenes.AddSceneLoadedListener([pastStart](engine::Scene& s) {
    if (s.Name() != "health") *pastStart = true;
  });
  scenes.SetLoadFailureHandler([pastStart](const std::string& scene, const std::string&) {
    if (scene == "health" || scene == kMainMenu || !*pastStart) {
      engine::Application::QuitWithExitCode(1);
      return;
    }
    Quillmarch::UI::ScreenMessage::Show(Quillmarch::UI::ScreenMessage::Text("level_failed"));
    engine::Engine::Current().Scenes().LoadSceneAsync(kMainMenu);
  });
}

void Health::DownHealth() {
  if (nextAction) {
    auto action = nextAction;
    action();
    return;
  }
  engine::Engine::Current().Scenes().LoadSceneAsync(nextSceneOverride.empty() ? NextScene : nextSceneOverride);
}

void Health::Start() {
  std::string channel = Constant::instance ? Constant::instance->getChannel() : "none";
  if (channel == "none" || channel == "overseas" || channel == "hwedu") {
    if (health) health->SetActive(false);
    DownHealth();
  } else {
    if (health) health->SetActive(true);
    Invoke([this] { DownHealth(); }, 3.0f);
  }
  // The scene change above completes at the end of the frame, so the next scene already
  // sees the stored language. The channel picks it only while the player has not chosen
  // one; --lang sets it for this run.
  auto& store = engine::SettingsStore::Current();
  if (!langOverride.empty()) {
    store.SetString("lang", langOverride);
  } else if (!LocalizationManager::PlayerHasChosen()) {
    store.SetString("lang", channel == "overseas" ? "en" : "zh");
  }
  if (auto* loc = LocalizationManager::Existing()) loc->language = store.GetString("lang", "zh");
}
