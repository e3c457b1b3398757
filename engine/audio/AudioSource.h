#pragma once
// Plays a clip on its object; an object may carry several sources. Scene fields:
//   { "type": "AudioSource", "clip": "Audio/music_gameplay", "volume": 1, "loop": true,
//     "playOnAwake": true }
// A missing clip warns once when it is set and the source stays silent.
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource final : public Component {
 public:
  const AudioClipPtr& Clip() const { return m_Clip; }
  /// By resource path ("Audio/eat_pea"); empty clears it.
  void SetClip(const std::string& path);
  void SetClip(AudioClipPtr clip);
  /// 0..1; applies to the sound playing now too.
  float Volume() const { return m_Volume; }
  void SetVolume(float volume);
  bool Loop() const { return m_Loop; }
  void SetLoop(bool loop) { m_Loop = loop; }
  bool PlayOnAwake() const { return m_PlayOnAwake; }

  /// Starts the clip from the beginning (stopping what this source played before).
  void Play();
  void Stop();
  /// True while the clip sounds: for its length, or until stopped when looping.
  bool IsPlaying() const;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string m_ClipPath;
  float m_Volume = 1.0f;
  bool m_Loop = false;
  bool m_PlayOnAwake = true;
  AudioClipPtr m_Clip;
  AudioBackend::Voice m_Voice = 0;
  uint32_t m_VoiceGeneration = 0;  // the module's back end generation the voice belongs to
};

}  // namespace engine
