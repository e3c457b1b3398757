#pragma once
#include <string>

#include "engine/arch/Architecture.h"
#include "game/core/AudioType.h"

namespace Quillmarch {

/// Plays a sound by name on the current scene's audio controller: "Audio/" + name.
class PlayAudioCommand final : public engine::ICommand {
 public:
  PlayAudioCommand(std::string audioName, AudioType audioType) : m_AudioName(std::move(audioName)), m_AudioType(audioType) {}
  void Execute() override;

  std::string m_AudioName;
  AudioType m_AudioType;
};

}  // namespace Quillmarch
