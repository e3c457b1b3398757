#pragma once
// Where audio sources send their sounds: SDL_mixer in the window front end, the null
// back end (no device) headless and in tests. A voice is one playing of a clip; its
// handle stays valid (and reads as not playing) after the sound ends.
#include <cstdint>

namespace engine {

class AudioClip;

class AudioBackend {
 public:
  using Voice = uint64_t;  // 0: none
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  /// Starts `clip` at `volume` (0..1); looping voices play until stopped.
  virtual Voice Play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void Stop(Voice voice) = 0;
  virtual bool IsPlaying(Voice voice) const = 0;
  virtual void SetVolume(Voice voice, float volume) = 0;
  /// Scales every voice, playing and to come (0..1); the null back end has nothing to scale.
  virtual void SetMasterVolume(float /*volume*/) {}
};

}  // namespace engine
