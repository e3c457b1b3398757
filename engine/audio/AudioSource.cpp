/*
 * Plays one clip at a time through the audio module's current back end and keeps a voice handle
 * for it. Awake loads the clip named in the scene, so OnEnable, which may start it, needs Awake to
 * have run; OnDisable stops it. Later uses of the handle first compare the back end generation
 * saved by Play with the module's, since a handle means nothing to another back end.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

QM_REGISTER_COMPONENT(AudioSource);

void AudioSource::Reflect(FieldVisitor& v) {
  v("clip", m_ClipPath);
  v("volume", m_Volume);
  v("loop", m_Loop);
  v("playOnAwake", m_PlayOnAwake);
}

void AudioSource::Awake() {
  m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
  // A clip already set under the same name is kept rather than loaded again.
  if (!m_ClipPath.empty() && (!m_Clip || m_Clip->Name() != m_ClipPath)) m_Clip = AudioClip::Load(m_ClipPath);
}

void AudioSource::OnEnable() {
  if (m_PlayOnAwake && m_Clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetClip(const std::string& path) {
  m_ClipPath = path;
  m_Clip = path.empty() ? nullptr : AudioClip::Load(path);
}

void AudioSource::SetClip(AudioClipPtr clip) {
  m_ClipPath = clip ? clip->Name() : std::string();
  m_Clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  m_Volume = std::clamp(volume, 0.0f, 1.0f);
  if (m_Voice && Engine::HasCurrent()) {
    AudioModule& audio = AudioModule::Get();
    if (audio.BackendGeneration() == m_VoiceGeneration) audio.Backend().SetVolume(m_Voice, m_Volume);
  }
}

void AudioSource::Play() {
  Stop();
  if (!m_Clip || !Engine::HasCurrent()) return;
  AudioModule& audio = AudioModule::Get();
  // Loop is read here, so SetLoop does not reach a voice already playing.
  m_Voice = audio.Backend().Play(*m_Clip, m_Volume, m_Loop);
  m_VoiceGeneration = audio.BackendGeneration();
}

void AudioSource::Stop() {
  if (!m_Voice) return;
  if (Engine::HasCurrent()) {
    AudioModule& audio = AudioModule::Get();
    if (audio.BackendGeneration() == m_VoiceGeneration) audio.Backend().Stop(m_Voice);
  }
  m_Voice = 0;
}

bool AudioSource::IsPlaying() const {
  if (!m_Voice || !Engine::HasCurrent()) return false;
  AudioModule& audio = AudioModule::Get();
  return audio.BackendGeneration() == m_VoiceGeneration && audio.Backend().IsPlaying(m_Voice);
}

}  // namespace engine
