#pragma once
// Small helpers for panel tests: what a label shows, the effects now sounding, and
// whether a panel is still alive.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/core/AudioController.h"

namespace qmtest {

inline std::string TextOf(const engine::Text* t) { return t ? t->GetText() : std::string("<no label>"); }

/// Names of the effect clips playing now ("Audio/lose_sound").
inline std::vector<std::string> PlayingEffects() {
  std::vector<std::string> names;
  auto* audio = Quillmarch::AudioController::Instance();
  if (!audio) return names;
  for (auto& s : audio->seAudioSourcePool)
    if (s && s->IsPlaying() && s->Clip()) names.push_back(s->Clip()->Name());
  return names;
}

}  // namespace qmtest
