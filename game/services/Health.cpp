#include "game/services/Health.h"

#include "engine/core/Engine.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/services/Constant.h"

QM_REGISTER_COMPONENT(Health);

namespace {
const bool g_ResetHooked = [] {
  engine::Engine::AddResetHook([] {
    Health::nextSceneOverride.clear();
    Health::langOverride.clear();
  });
  return true;
}();
}  // namespace

void Health::Reflect(engine::FieldVisitor& v) {
  v("health", health);
  v("NextScene", NextScene);
}

void Health::Initialize() {
  auto& scenes = engine::Engine::Current().Scenes();
  if (scenes.ActiveSceneName() != "health") scenes.LoadSceneAsync("health");
}

void Health::DownHealth() {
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
  // sees the stored language. It is reset at every start, whatever the player chose.
  std::string lang = channel == "overseas" ? "en" : "zh";
  if (!langOverride.empty()) lang = langOverride;
  engine::SettingsStore::Current().SetString("lang", lang);
}
