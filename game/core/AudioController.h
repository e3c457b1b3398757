#pragma once
// Plays the scene's music on one source and its effects on a growing pool of sources,
// following the two sound switches. Each scene has its own controller: the one placed in
// the scene, or one made from "Controller/AudioController" on the first sound.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioSource;
}

namespace Quillmarch {

class ConfigModel;

class AudioController final : public engine::Component {
 public:
  /// Plays music (set in the template).
  engine::Ref<engine::AudioSource> bgmAS;
  /// Holds the effect volume that new effect sources copy (set in the template).
  engine::Ref<engine::AudioSource> seAS;
  /// Effect sources made on demand on this object; never removed, so the pool's size is
  /// the most effects that have sounded at once in this scene.
  std::vector<engine::Ref<engine::AudioSource>> seAudioSourcePool;

  static constexpr const char* kTemplate = "Controller/AudioController";

  /// The current scene's controller: a live one, one found among the loaded objects, or
  /// a new one from the template; null (with a warning) when the template is missing.
  static AudioController* Instance();
  /// Forgets the controller (tests).
  static void Reset() {
    m_Instance = nullptr;
    s_WarnedNoTemplate = false;
  }

  /// Starts "Audio/" + audioName on the music source from the beginning.
  void PlayBgm(const std::string& audioName);
  /// Starts "Audio/" + audioName on a free effect source; effects overlap freely.
  void PlaySe(const std::string& audioName);

  void Awake() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  void SetSeVolume(float volume);
  engine::AudioSource& FreeEffectSource();

  ConfigModel* m_ConfigModel = nullptr;
  static inline engine::Ref<AudioController> m_Instance;
  static inline bool s_WarnedNoTemplate = false;
};

}  // namespace Quillmarch
