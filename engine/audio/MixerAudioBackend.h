#pragma once
// SDL_mixer: each voice is a mixer channel playing a decoded chunk. Chunks are decoded
// on a clip's first playing and kept until the back end closes.
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

class MixerAudioBackend final : public AudioBackend {
 public:
  /// Opens the sound device (SDL's audio subsystem must be up); null with a warning.
  static std::unique_ptr<MixerAudioBackend> Open();
  ~MixerAudioBackend() override;

  const char* Name() const override { return "sdl_mixer"; }
  Voice Play(const AudioClip& clip, float volume, bool loop) override;
  void Stop(Voice voice) override;
  bool IsPlaying(Voice voice) const override;
  void SetVolume(Voice voice, float volume) override;
  void SetMasterVolume(float volume) override;

  struct Impl;

 private:
  explicit MixerAudioBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
