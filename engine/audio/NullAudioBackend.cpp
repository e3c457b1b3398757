/*
 * Imitates playback by arithmetic on the clock: Play records a start time and a length, and
 * IsPlaying compares them with the present, with no per-frame update.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/time/Clock.h"

namespace engine {

// With no clock, time stays at 0, so a clip longer than 0 seconds reads as playing until stopped.
double NullAudioBackend::Now() { return Clock::Current() ? Clock::Current()->UnscaledTime() : 0.0; }

AudioBackend::Voice NullAudioBackend::Play(const AudioClip& clip, float, bool loop) {
  double now = Now();
  // Forget finished voices here rather than every frame; the list stays short.
  m_Voices.erase(std::remove_if(m_Voices.begin(), m_Voices.end(), [&](const Playing& p) { return !p.loop && now - p.start >= p.length; }),
                 m_Voices.end());
  // Ids are not reused, so a finished voice's handle cannot match a later one.
  Voice id = m_Next++;
  m_Voices.push_back({id, now, static_cast<double>(clip.Length()), loop});
  return id;
}

void NullAudioBackend::Stop(Voice voice) {
  m_Voices.erase(std::remove_if(m_Voices.begin(), m_Voices.end(), [&](const Playing& p) { return p.id == voice; }), m_Voices.end());
}

bool NullAudioBackend::IsPlaying(Voice voice) const {
  for (const Playing& p : m_Voices)
    if (p.id == voice) return p.loop || Now() - p.start < p.length;
  return false;
}

}  // namespace engine
