#include "game/ui/BasePanel.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace Quillmarch::UI {

void BasePanel::Awake() {
  m_canvasGroup = GetComponent<engine::CanvasGroup>();
  if (!m_canvasGroup) m_canvasGroup = GetGameObject().AddComponent<engine::CanvasGroup>();
  Init();
}

float BasePanel::Alpha() const { return m_canvasGroup ? m_canvasGroup->Alpha() : 1.0f; }

void BasePanel::SetAlpha(float a) {
  if (m_canvasGroup) m_canvasGroup->SetAlpha(a);
}

void BasePanel::StopFade() {
  if (m_Fade) StopCoroutine(m_Fade);
  m_Fade = 0;
}

void BasePanel::ShowPanel(Callback callback) {
  GetGameObject().SetActive(true);
  SetAlpha(0.0f);
  StopFade();
  m_Fade = StartCoroutine(FadeIn(std::move(callback)));
}

void BasePanel::HidePanel(Callback callBack) {
  // A fade-in still running stops here and its callback never runs.
  StopFade();
  SetAlpha(1.0f);
  // The caller's callback waits in the panel (a fade-out stopped by another hide drops it, as
  // the later hide brings its own), so the fade's own callback is small enough to be kept
  // without an allocation.
  m_HideCallback = std::move(callBack);
  m_Fade = StartCoroutine(FadeOut([this] {
    Callback done = std::move(m_HideCallback);
    m_HideCallback = nullptr;
    if (done) done();
    engine::Object::Destroy(&GetGameObject());
  }));
}

engine::Routine BasePanel::FadeIn(Callback callback) {
  while (m_canvasGroup) {
    if (Alpha() >= 1.0f) SetAlpha(1.0f);
    if (Alpha() == 1.0f) break;
    SetAlpha(Alpha() + m_AlphaSpeed * engine::Engine::Current().GetClock().UnscaledDeltaTime());
    co_await engine::NextFrame();
  }
  m_Fade = 0;
  if (callback) callback();
}

engine::Routine BasePanel::FadeOut(Callback callback) {
  while (m_canvasGroup) {
    if (Alpha() <= 0.0f) SetAlpha(0.0f);
    if (Alpha() == 0.0f) break;
    SetAlpha(Alpha() - m_AlphaSpeed * engine::Engine::Current().GetClock().UnscaledDeltaTime());
    co_await engine::NextFrame();
  }
  m_Fade = 0;
  if (callback) callback();
}

}  // namespace Quillmarch::UI
