#pragma once
// OpenAL (the browser build's sound, on the page's Web Audio): each clip is decoded once
// from its WAV file into a buffer; each voice is a source. Sources are reused once their
// sound has ended.
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenALAudioBackend final : public AudioBackend {
 public:
  /// Opens the default device; null with a warning when there is none.
  static std::unique_ptr<OpenALAudioBackend> Open();
  ~OpenALAudioBackend() override;

  const char* Name() const override { return "openal"; }
  Voice Play(const AudioClip& clip, float volume, bool loop) override;
  void Stop(Voice voice) override;
  bool IsPlaying(Voice voice) const override;
  void SetVolume(Voice voice, float volume) override;
  void SetMasterVolume(float volume) override;

  struct Impl;

 private:
  explicit OpenALAudioBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
