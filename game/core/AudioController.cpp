/*
 * Plays music through one source and effects through a pool that grows on demand, so effects can
 * overlap while a new track replaces the last. Volumes come from ConfigModel: Awake applies them
 * and then listens for changes to the switches and levels. SetSeVolume keeps seAS and the pool
 * equal, and a source added later copies its volume from seAS when there is one.
 */
#include "game/core/AudioController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ResetHook.h"
#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/FindOrInstantiate.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "game/core/ConfigModel.h"
#include "game/core/GameProj.h"

namespace Quillmarch {

QM_REGISTER_COMPONENT(AudioController);

namespace {
const engine::ResetHook g_Reset([] { AudioController::Reset(); });

}  // namespace

void AudioController::Reflect(engine::FieldVisitor& v) {
  v("bgmAS", bgmAS);
  v("seAS", seAS);
}

AudioController* AudioController::Instance() {
  return engine::FindOrInstantiate(m_Instance, kTemplate, "AudioController", [](const std::string& why) {
    // Said once: every later sound of the run would repeat it.
    if (!s_WarnedNoTemplate) engine::Log::Warning("AudioController: the game plays no sound (" + why + ")");
    s_WarnedNoTemplate = true;
  });
}

void AudioController::Awake() {
  // The first controller to wake becomes the shared instance, and a later one does not displace
  // it.
  if (!m_Instance) m_Instance = this;
  m_ConfigModel = &GameProj::Interface().GetModel<ConfigModel>();
  // A switch mutes; the volume beside it sets how loud it plays when on.
  auto music = [this](const float&) {
    if (bgmAS) bgmAS->SetVolume(m_ConfigModel->MusicVolume());
  };
  auto effects = [this](const float&) { SetSeVolume(m_ConfigModel->EffectsVolume()); };
  // The argument is ignored: each lambda re-reads the combined volume from the model, so one
  // serves both the switch and the level, and 0.0f here mutes nothing.
  music(0.0f);
  effects(0.0f);
  m_ConfigModel->bgmVolume.Register(music).UnRegisterWhenGameObjectDestroyed(*this);
  m_ConfigModel->musicLevel.Register(music).UnRegisterWhenGameObjectDestroyed(*this);
  m_ConfigModel->seVolume.Register(effects).UnRegisterWhenGameObjectDestroyed(*this);
  m_ConfigModel->effectsLevel.Register(effects).UnRegisterWhenGameObjectDestroyed(*this);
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
  // The pool never shrinks here, so it settles at the largest number of effects that overlapped:
  // three at once make three sources, and a later sound reuses the first idle one.
  for (auto& s : seAudioSourcePool)
    if (s && !s->IsPlaying()) return *s;
  auto* source = GetGameObject().AddComponent<engine::AudioSource>();
  source->SetVolume(seAS ? seAS->Volume() : (m_ConfigModel ? m_ConfigModel->EffectsVolume() : 1.0f));
  seAudioSourcePool.emplace_back(source);
  return *source;
}

}  // namespace Quillmarch
