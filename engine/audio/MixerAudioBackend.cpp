/*
 * Plays clips on SDL_mixer channels and hands out voices that pair a channel with a generation.
 * Play and Stop raise the channel's generation, so a voice whose channel has been stopped or
 * reused no longer decodes, and calls with it do nothing. Open creates an instance only once the
 * device is open, and the destructor closes it.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/io/Log.h"

namespace engine {

struct MixerAudioBackend::Impl {
  std::map<std::string, Mix_Chunk*> chunks;  // by file
  std::vector<uint32_t> generation;          // per channel: a voice is (generation, channel)
  int channels = 0;

  Mix_Chunk* ChunkFor(const AudioClip& clip) {
    std::string key = clip.File().string();
    if (auto it = chunks.find(key); it != chunks.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(key.c_str());
    if (!c) Log::Warning(fmt::format("sound {} cannot be decoded: {}", key, Mix_GetError()));
    chunks[key] = c;  // a failed file is not retried every time it is played
    return c;
  }
  void Grow(int n) {
    // The mixer reports how many channels it really has, and generation follows that count;
    // channels already there keep their values.
    channels = Mix_AllocateChannels(n);
    generation.resize(static_cast<size_t>(channels), 0);
  }
  // The channel is stored plus one, so no voice is 0: generation 3 on channel 0 gives (3 << 16) |
  // 1 = 196609.
  static Voice Make(uint32_t gen, int channel) { return (static_cast<Voice>(gen) << 16) | static_cast<Voice>(channel + 1); }
  bool Decode(Voice v, int& channel) const {
    // Voice 0 gives channel -1 and fails the range check before generation is indexed.
    channel = static_cast<int>(v & 0xffff) - 1;
    return channel >= 0 && channel < channels && generation[static_cast<size_t>(channel)] == static_cast<uint32_t>(v >> 16);
  }
};

MixerAudioBackend::MixerAudioBackend(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warning(fmt::format("no sound device ({}); playing silently", Mix_GetError()));
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  auto impl = std::make_unique<Impl>();
  impl->Grow(32);
  return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(std::move(impl)));
}

MixerAudioBackend::~MixerAudioBackend() {
  // Channels must fall silent before the chunks they read are freed.
  Mix_HaltChannel(-1);
  for (auto& [file, chunk] : m_Impl->chunks)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
}

AudioBackend::Voice MixerAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
  Impl& m = *m_Impl;
  Mix_Chunk* chunk = m.ChunkFor(clip);
  if (!chunk) return 0;
  int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (ch < 0) {  // every channel busy: effects overlap freely, so make room
    // The first time, 32 channels become 64; sounds already playing go on.
    m.Grow(m.channels * 2);
    ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0) return 0;
  }
  // A channel keeps its last volume, so each play sets it; 0.5 becomes 64 of 128.
  Mix_Volume(ch, static_cast<int>(volume < 0 ? 0 : volume > 1 ? MIX_MAX_VOLUME : volume * MIX_MAX_VOLUME));
  uint32_t gen = ++m.generation[static_cast<size_t>(ch)];
  return Impl::Make(gen, ch);
}

void MixerAudioBackend::Stop(Voice v) {
  int ch;
  if (m_Impl->Decode(v, ch)) {
    Mix_HaltChannel(ch);
    ++m_Impl->generation[static_cast<size_t>(ch)];
  }
}

bool MixerAudioBackend::IsPlaying(Voice v) const {
  int ch;
  return m_Impl->Decode(v, ch) && Mix_Playing(ch);
}

void MixerAudioBackend::SetMasterVolume(float volume) {
  Mix_MasterVolume(static_cast<int>(volume < 0 ? 0 : volume > 1 ? MIX_MAX_VOLUME : volume * MIX_MAX_VOLUME));
}

void MixerAudioBackend::SetVolume(Voice v, float volume) {
  int ch;
  if (m_Impl->Decode(v, ch)) Mix_Volume(ch, static_cast<int>(volume < 0 ? 0 : volume > 1 ? MIX_MAX_VOLUME : volume * MIX_MAX_VOLUME));
}

}  // namespace engine
