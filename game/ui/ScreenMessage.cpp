/*
 * Keeps one banner object behind a file-level pointer. Show creates it when the pointer is null,
 * fills it and sets a deadline in unscaled time; Update hides it once that deadline passes, and
 * OnDestroy clears the pointer so that a later Show builds a new one.
 */
#include "game/ui/ScreenMessage.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/core/LocalizationManager.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(ScreenMessage);

namespace {
ScreenMessage* g_Instance = nullptr;
}

void ScreenMessage::Reflect(engine::FieldVisitor& v) {
  v("banner", banner);
  v("label", label);
}

void ScreenMessage::Show(const std::string& text) {
  // Without a running engine there is neither a scene to hold the banner nor a clock to time it.
  if (!engine::Engine::HasCurrent()) return;
  if (!g_Instance) {
    try {
      engine::GameObject* go = engine::Instantiate(kTemplate);
      engine::Engine::Current().Scenes().DontDestroyOnLoad(*go);
      g_Instance = go->GetComponent<ScreenMessage>();
    } catch (const std::exception& e) {
      // A template that cannot be made costs the player this message, not the caller an exception.
      engine::Log::Error(fmt::format("the on-screen message cannot be shown: {}", e.what()));
      return;
    }
    if (!g_Instance) return;
  }
  if (g_Instance->label) g_Instance->label->SetText(text);
  if (g_Instance->banner) g_Instance->banner->SetActive(true);
  // Each call moves the deadline: messages at 10 s and 14 s leave the banner up until 20 s, not 16
  // s.
  g_Instance->m_HideAt = engine::Engine::Current().GetClock().UnscaledTime() + kSeconds;
}

std::string ScreenMessage::Text(const std::string& key) {
  // With no settings store the key comes back before the localization manager is touched.
  if (!engine::SettingsStore::HasCurrent()) return key;
  auto text = LocalizationManager::GetInstance().GetValue(key);
  return text ? *text : key;
}

std::string ScreenMessage::Showing() {
  if (!g_Instance || !g_Instance->banner || !g_Instance->banner->ActiveSelf() || !g_Instance->label) return "";
  return g_Instance->label->GetText();
}

void ScreenMessage::Update() {
  if (banner && banner->ActiveSelf() && engine::Engine::Current().GetClock().UnscaledTime() >= m_HideAt) banner->SetActive(false);
}

void ScreenMessage::OnDestroy() {
  // Another ScreenMessage being destroyed must not clear the pointer to the live one.
  if (g_Instance == this) g_Instance = nullptr;
}

}  // namespace Quillmarch::UI
