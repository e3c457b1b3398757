/*
 * Keeps a back end in place at all times, putting the null one in when given null, so Backend()
 * can dereference without a check.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

AudioModule::AudioModule() : m_Backend(std::make_unique<NullAudioBackend>()) {}
AudioModule::~AudioModule() = default;

AudioModule& AudioModule::Get() { return Engine::Current().GetModule<AudioModule>(); }

void AudioModule::SetBackend(std::unique_ptr<AudioBackend> backend) {
  m_Backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  ++m_Generation;
  // The mute is held here, so it must be passed on to the new back end.
  if (m_Muted) m_Backend->SetMasterVolume(0.0f);
}

void AudioModule::SetMuted(bool muted) {
  m_Muted = muted;
  m_Backend->SetMasterVolume(muted ? 0.0f : 1.0f);
}

}  // namespace engine
