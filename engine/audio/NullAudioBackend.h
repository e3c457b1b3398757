#pragma once
// No sound device: a voice "plays" for exactly its clip's length on the engine's real-time
// (unscaled) clock, and a looping one until stopped. Real time, because a sound card
// keeps playing while the game clock is paused, and the unscaled clock, because it
// advances by the given frame time headless, so runs replay exactly.
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend final : public AudioBackend {
 public:
  const char* Name() const override { return "null"; }
  Voice Play(const AudioClip& clip, float volume, bool loop) override;
  void Stop(Voice voice) override;
  bool IsPlaying(Voice voice) const override;
  void SetVolume(Voice, float) override {}

 private:
  struct Playing {
    Voice id;
    double start;  // unscaled seconds
    double length;
    bool loop;
  };
  static double Now();
  std::vector<Playing> m_Voices;
  Voice m_Next = 1;
};

}  // namespace engine
