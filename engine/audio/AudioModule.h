#pragma once
// The audio module: holds the sound back end (null by default: headless and tests; the
// window front end installs SDL_mixer) that audio sources play through.
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/EngineModule.h"

namespace engine {

class AudioModule final : public EngineModule {
 public:
  AudioModule();
  ~AudioModule() override;
  /// The running engine's audio module (created with the null back end on first use).
  static AudioModule& Get();

  /// Replaces the back end; null restores the null one. Voices of the old one end.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& Backend() { return *m_Backend; }
  /// Bumped by SetBackend, so sources know their voices belong to a closed back end.
  uint32_t BackendGeneration() const { return m_Generation; }

  /// Silences every sound without touching any source's volume (the window is in the
  /// background); kept across back-end changes.
  void SetMuted(bool muted);
  bool Muted() const { return m_Muted; }

 private:
  std::unique_ptr<AudioBackend> m_Backend;
  uint32_t m_Generation = 1;
  bool m_Muted = false;
};

}  // namespace engine
