/*
 * Sends the name to the controller's effect or music call by type; any other type, or a missing
 * controller, makes the command do nothing.
 */
#include "game/core/PlayAudioCommand.h"

#include "game/core/AudioController.h"

namespace Quillmarch {

void PlayAudioCommand::Execute() {
  if (m_AudioType != AudioType::Se && m_AudioType != AudioType::Bgm) return;
  AudioController* audio = AudioController::Instance();
  if (!audio) return;  // the controller's absence was warned about
  if (m_AudioType == AudioType::Se)
    audio->PlaySe(m_AudioName);
  else
    audio->PlayBgm(m_AudioName);
}

}  // namespace Quillmarch
