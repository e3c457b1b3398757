/*
 * Shows one caption at a time through a single object, g_Instance, built from the template on the
 * first Show and kept across scene loads. Show only stores the key and fallback, switches the
 * strip on and sets the hide time; ApplyText looks the text up at the next Update or Showing.
 * Update hides the strip once its real time has run out.
 */
#include "game/ui/CueLine.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/ui/PanelText.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(CueLine);

namespace {
CueLine* g_Instance = nullptr;
}

void CueLine::Reflect(engine::FieldVisitor& v) {
  v("strip", strip);
  v("label", label);
}

void CueLine::Show(const std::string& key, const std::string& fallback) {
  if (!engine::Engine::HasCurrent()) return;
  if (!g_Instance) {
    try {
      engine::GameObject* go = engine::Instantiate(kTemplate);
      engine::Engine::Current().Scenes().DontDestroyOnLoad(*go);
      g_Instance = go->GetComponent<CueLine>();
    } catch (const std::exception& e) {
      engine::Log::Error(fmt::format("the cue line cannot be shown: {}", e.what()));
      return;
    }
    if (!g_Instance) return;
  }
  g_Instance->m_Key = key;
  g_Instance->m_Fallback = fallback;
  g_Instance->m_TextPending = true;
  if (g_Instance->strip) g_Instance->strip->SetActive(true);
  // Each cue restarts the time: one shown at 10.0 hides at 11.6, and a second at 11.0 moves that
  // to 12.6.
  g_Instance->m_HideAt = engine::Engine::Current().GetClock().UnscaledTime() + kSeconds;
}

void CueLine::ApplyText() {
  if (!m_TextPending) return;
  m_TextPending = false;
  if (label) label->SetText(PanelText::Ref(m_Key, m_Fallback));  // copied into the label's own buffer
}

std::string CueLine::Showing() {
  if (g_Instance) g_Instance->ApplyText();
  if (!g_Instance || !g_Instance->strip || !g_Instance->strip->ActiveSelf() || !g_Instance->label) return "";
  return g_Instance->label->GetText();
}

void CueLine::Update() {
  ApplyText();
  if (strip && strip->ActiveSelf() && engine::Engine::Current().GetClock().UnscaledTime() >= m_HideAt) strip->SetActive(false);
}

void CueLine::OnDestroy() {
  // Clearing the pointer lets a later Show build a new line; the test leaves another instance's
  // registration alone.
  if (g_Instance == this) g_Instance = nullptr;
}

}  // namespace Quillmarch::UI
