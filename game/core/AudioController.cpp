#include "game/core/AudioController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "game/core/ConfigModel.h"
#include "game/core/GameProj.h"

namespace Quillmarch {

QM_REGISTER_COMPONENT(AudioController);

namespace {
const bool g_ResetHooked = [] {
  engine::Engine::AddResetHook([] { AudioController::Reset(); });
  return true;
}();

// The menus only set 0 or 1; any other value counts as on, at full volume.
float Switch(float v) { return v == 0.0f ? 0.0f : 1.0f; }
}  // namespace

void AudioController::Reflect(engine::FieldVisitor& v) {
  v("bgmAS", bgmAS);
  v("seAS", seAS);
}

AudioController* AudioController::Instance() {
  if (m_Instance) return m_Instance.Get();
  if (auto* found = engine::FindObjectOfType<AudioController>()) {
    m_Instance = found;
    return found;
  }
  engine::GameObject* go = nullptr;
  try {
    go = engine::Instantiate(kTemplate);
  } catch (const engine::SceneFileError& e) {
    // Said once: every later sound of the run would repeat it.
    if (!s_WarnedNoTemplate) engine::Log::Warning(std::string("AudioController: the game plays no sound (") + e.what() + ")");
    s_WarnedNoTemplate = true;
    return nullptr;
  }
  go->SetName("AudioController");
  m_Instance = go->GetComponent<AudioController>();
  if (!m_Instance) {
    engine::Log::Warning(std::string("AudioController: the template \"") + kTemplate + "\" has no AudioController at its root");
    engine::Object::Destroy(go);
  }
  return m_Instance.Get();
}

void AudioController::Awake() {
  if (!m_Instance) m_Instance = this;
  m_ConfigModel = &GameProj::Interface().GetModel<ConfigModel>();
  if (bgmAS) bgmAS->SetVolume(Switch(m_ConfigModel->bgmVolume.Value()));
  SetSeVolume(Switch(m_ConfigModel->seVolume.Value()));
  m_ConfigModel->bgmVolume
      .Register([this](const float& v) {
        if (bgmAS) bgmAS->SetVolume(Switch(v));
      })
      .UnRegisterWhenGameObjectDestroyed(*this);
  m_ConfigModel->seVolume.Register([this](const float& v) { SetSeVolume(Switch(v)); }).UnRegisterWhenGameObjectDestroyed(*this);
}

void AudioController::PlayBgm(const std::string& audioName) {
  if (!bgmAS) {
    engine::Log::Warning("AudioController: no music source; \"" + audioName + "\" is not played");
    return;
  }
  bgmAS->SetClip("Audio/" + audioName);  // a missing clip warns and leaves the source silent
  bgmAS->Play();
}

void AudioController::PlaySe(const std::string& audioName) {
  engine::AudioSource& source = FreeEffectSource();
  source.SetClip("Audio/" + audioName);
  source.Play();
}

void AudioController::SetSeVolume(float volume) {
  if (seAS) seAS->SetVolume(volume);
  for (auto& s : seAudioSourcePool)
    if (s) s->SetVolume(volume);
}

engine::AudioSource& AudioController::FreeEffectSource() {
  for (auto& s : seAudioSourcePool)
    if (s && !s->IsPlaying()) return *s;
  auto* source = GetGameObject().AddComponent<engine::AudioSource>();
  source->SetVolume(seAS ? seAS->Volume() : Switch(m_ConfigModel ? m_ConfigModel->seVolume.Value() : 1.0f));
  seAudioSourcePool.emplace_back(source);
  return *source;
}

}  // namespace Quillmarch
