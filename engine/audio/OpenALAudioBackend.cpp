/*
 * In an Emscripten build, decodes WAV clips into OpenAL buffers and plays them on a growing pool
 * of sources. A voice packs a slot number with that slot's generation; Play and Stop raise the
 * generation, so old handles no longer match once a source is stopped or reused. Open makes the
 * context current before any sound is decoded or played, and the destructor takes things down in
 * the order OpenAL needs.
 */
#ifdef __EMSCRIPTEN__
#include "engine/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/io/Log.h"

namespace engine {

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// PCM WAV (8 or 16 bit, mono or stereo) into an OpenAL buffer; 0 with a warning otherwise.
ALuint DecodeWav(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    Log::Warning(fmt::format("sound {} cannot be decoded: not a WAV file", file));
    return 0;
  }
  int channels = 0, rate = 0, bits = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  // The walk does not stop at the data chunk, so fmt and data may come in either order.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = Le32(&bytes[at + 4]);
    const size_t body = at + 8;
    // Compared with the bytes left, so a huge size cannot carry the position past the end; a chunk
    // cut short ends the walk unread.
    if (size > bytes.size() - body) break;
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
      if (Le16(&bytes[body]) != 1) break;  // not PCM
      channels = Le16(&bytes[body + 2]);
      rate = static_cast<int>(Le32(&bytes[body + 4]));
      bits = Le16(&bytes[body + 14]);
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      data = &bytes[body];
      dataSize = size;
    }
    // Chunks are padded to an even length: one at 12 with a body of 5 bytes puts the next at 20 +
    // 5 + 1 = 26.
    at = body + size + (size & 1);
  }
  ALenum format = 0;
  // Other pairings leave format 0, which the check below turns into a warning; so does a walk that
  // never met a PCM fmt chunk.
  if (channels == 1) format = bits == 8 ? AL_FORMAT_MONO8 : bits == 16 ? AL_FORMAT_MONO16 : 0;
  if (channels == 2) format = bits == 8 ? AL_FORMAT_STEREO8 : bits == 16 ? AL_FORMAT_STEREO16 : 0;
  if (!format || !data || rate <= 0) {
    Log::Warning(fmt::format("sound {} cannot be decoded: only 8 and 16 bit PCM WAV files play in the browser", file));
    return 0;
  }
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  // OpenAL copies the samples, so bytes may go out of scope on return.
  alBufferData(buffer, format, data, static_cast<ALsizei>(dataSize), rate);
  return buffer;
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

struct OpenALAudioBackend::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::map<std::string, ALuint> buffers;  // by file; 0 for a file that does not decode
  struct Slot {
    ALuint source = 0;
    uint32_t generation = 0;
  };
  std::vector<Slot> slots;

  ALuint BufferFor(const AudioClip& clip) {
    const std::string key = clip.File().string();
    if (auto it = buffers.find(key); it != buffers.end()) return it->second;
    return buffers[key] = DecodeWav(key);  // a failed file is not retried every time it is played
  }
  bool Playing(const Slot& s) const {
    ALint state = AL_STOPPED;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
  // Slot 0 at generation 1 gives 65536 + 1 = 65537; the plus one keeps 0 free to mean no voice.
  static Voice Make(uint32_t gen, size_t slot) { return (static_cast<Voice>(gen) << 16) | static_cast<Voice>(slot + 1); }
  // Null for voice 0, a slot out of range or another generation. The pointer is into slots, so it
  // must not be kept across a Play, which may add one.
  const Slot* Decode(Voice v) const {
    const size_t slot = static_cast<size_t>(v & 0xffff);
    if (slot == 0 || slot > slots.size()) return nullptr;
    const Slot& s = slots[slot - 1];
    return s.generation == static_cast<uint32_t>(v >> 16) ? &s : nullptr;
  }
};

OpenALAudioBackend::OpenALAudioBackend(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::Open() {
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(nullptr);
  if (impl->device) impl->context = alcCreateContext(impl->device, nullptr);
  if (!impl->context) {
    // The device may have opened although the context failed, and Impl has no destructor that
    // would close it.
    if (impl->device) alcCloseDevice(impl->device);
    Log::Warning("no sound device (the browser offers no Web Audio); playing silently");
    return nullptr;
  }
  alcMakeContextCurrent(impl->context);
  return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(std::move(impl)));
}

OpenALAudioBackend::~OpenALAudioBackend() {
  Impl& m = *m_Impl;
  // Sources go first, since OpenAL refuses to delete a buffer still attached to one; the context
  // stays current until both are gone.
  for (Impl::Slot& s : m.slots) {
    alSourceStop(s.source);
    alDeleteSources(1, &s.source);
  }
  for (auto& [file, buffer] : m.buffers)
    if (buffer) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(m.context);
  alcCloseDevice(m.device);
}

AudioBackend::Voice OpenALAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
  Impl& m = *m_Impl;
  const ALuint buffer = m.BufferFor(clip);
  if (!buffer) return 0;
  // The size stands for "no free slot" until the scan finds a source that is not playing.
  size_t slot = m.slots.size();
  for (size_t i = 0; i < m.slots.size(); ++i)
    if (!m.Playing(m.slots[i])) {
      slot = i;
      break;
    }
  if (slot == m.slots.size()) {
    // The slot number plus one must fit in 16 bits: the last one allowed, 65534, is stored as
    // 65535.
    if (slot >= 0xffff) return 0;
    Impl::Slot s;
    alGenSources(1, &s.source);
    m.slots.push_back(s);
  }
  Impl::Slot& s = m.slots[slot];
  // OpenAL does not let a source's buffer change while it is playing or paused.
  alSourceStop(s.source);
  alSourcei(s.source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(s.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(s.source, AL_GAIN, Clamp01(volume));
  alSourcePlay(s.source);
  return Impl::Make(++s.generation, slot);
}

void OpenALAudioBackend::Stop(Voice v) {
  if (const Impl::Slot* s = m_Impl->Decode(v)) {
    alSourceStop(s->source);
    ++const_cast<Impl::Slot*>(s)->generation;
  }
}

bool OpenALAudioBackend::IsPlaying(Voice v) const {
  const Impl::Slot* s = m_Impl->Decode(v);
  return s && m_Impl->Playing(*s);
}

void OpenALAudioBackend::SetVolume(Voice v, float volume) {
  if (const Impl::Slot* s = m_Impl->Decode(v)) alSourcef(s->source, AL_GAIN, Clamp01(volume));
}

void OpenALAudioBackend::SetMasterVolume(float volume) { alListenerf(AL_GAIN, Clamp01(volume)); }

}  // namespace engine
#endif  // __EMSCRIPTEN__
