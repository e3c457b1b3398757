#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

#include "engine/core/ResetHook.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"

namespace engine {

namespace {
std::mutex g_Mutex;
std::map<std::string, AudioClipPtr>& Cache() {
  static std::map<std::string, AudioClipPtr> cache;
  return cache;
}
const ResetHook g_Reset([] { AudioClip::ClearCache(); });

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// RIFF WAVE: walk the chunks for "fmt " and "data"; the length is data bytes over the
// bytes per second.
bool ReadWav(const std::vector<uint8_t>& d, float& length, int& rate, int& channels, std::string& why) {
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
    why = "not a RIFF WAVE file";
    return false;
  }
  uint32_t byteRate = 0;
  size_t pos = 12;
  bool haveFmt = false;
  // Every step is checked against the bytes left, so a chunk size near 4 GiB ends the walk
  // instead of wrapping the position, and a header ending at the end of the file has no body.
  while (d.size() - pos >= 8) {
    const uint32_t size = U32(&d[pos + 4]);
    const size_t bodyStart = pos + 8;
    const size_t left = d.size() - bodyStart;
    const uint8_t* body = d.data() + bodyStart;
    if (std::memcmp(&d[pos], "fmt ", 4) == 0 && size >= 16 && left >= 16) {
      channels = U16(body + 2);
      rate = static_cast<int>(U32(body + 4));
      byteRate = U32(body + 8);
      haveFmt = true;
    } else if (std::memcmp(&d[pos], "data", 4) == 0) {
      if (!haveFmt || byteRate == 0) {
        why = "the data chunk comes before a valid fmt chunk";
        return false;
      }
      if (channels <= 0 || rate <= 0) {
        why = "the fmt chunk gives no channels or no sample rate";
        return false;
      }
      const size_t avail = std::min<size_t>(size, left);
      length = static_cast<float>(static_cast<double>(avail) / byteRate);
      return true;
    }
    const uint64_t step = static_cast<uint64_t>(size) + (size & 1u);
    if (step >= left) break;  // the chunk runs to (or past) the end of the file
    pos = bodyStart + static_cast<size_t>(step);
  }
  why = haveFmt ? "no data chunk" : "no fmt chunk";
  return false;
}

// Ogg Vorbis: the sample rate is in the identification header of the first page, the
// total samples in the granule position of the last page.
bool ReadOgg(const std::vector<uint8_t>& d, float& length, int& rate, int& channels, std::string& why) {
  if (d.size() < 64 || std::memcmp(d.data(), "OggS", 4) != 0) {
    why = "not an Ogg file";
    return false;
  }
  size_t segs = d[26];
  size_t packet = 27 + segs;
  if (packet + 16 > d.size() || d[packet] != 1 || std::memcmp(&d[packet + 1], "vorbis", 6) != 0) {
    why = "not Ogg Vorbis";
    return false;
  }
  channels = d[packet + 11];
  rate = static_cast<int>(U32(&d[packet + 12]));
  if (channels <= 0 || rate <= 0) {
    why = "the identification header gives no channels or no sample rate";
    return false;
  }
  for (size_t p = d.size() - 27; p > 0; --p) {
    if (std::memcmp(&d[p], "OggS", 4) == 0) {
      uint64_t granule = 0;
      for (int k = 7; k >= 0; --k) granule = (granule << 8) | d[p + 6 + static_cast<size_t>(k)];
      length = static_cast<float>(static_cast<double>(granule) / rate);
      return true;
    }
  }
  why = "no final page";
  return false;
}
}  // namespace

AudioClipPtr AudioClip::FromFile(const std::filesystem::path& file, std::string name) {
  // In one read of the file's size: a level's music is megabytes, and copying it a character
  // at a time through a stream iterator was most of a level's load.
  std::vector<uint8_t> data;
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (in) {
    const std::streamoff size = in.tellg();
    if (size > 0) {
      data.resize(static_cast<size_t>(size));
      in.seekg(0);
      in.read(reinterpret_cast<char*>(data.data()), size);
      data.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
  }
  float length = 0;
  int rate = 0, channels = 0;
  std::string why = "cannot be read";
  bool ok = !data.empty() && (file.extension() == ".ogg" ? ReadOgg(data, length, rate, channels, why) : ReadWav(data, length, rate, channels, why));
  if (!ok) {
    Log::Warning(fmt::format("sound {} is not usable: {}", file.string(), why));
    return nullptr;
  }
  return std::make_shared<const AudioClip>(std::move(name), file, length, rate, channels);
}

AudioClipPtr AudioClip::Load(std::string_view path) {
  auto file = Resources::Resolve(path, {".wav", ".ogg"});
  if (!file) {
    Log::Warning(fmt::format("sound \"{}\" not found under the resource root (tried .wav, .ogg)", path));
    return nullptr;
  }
  std::string key = file->string();
  {
    std::lock_guard lock(g_Mutex);
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  }
  AudioClipPtr clip = FromFile(*file, std::string(path));
  if (!clip) return nullptr;
  std::lock_guard lock(g_Mutex);
  Cache()[key] = clip;
  return clip;
}

void AudioClip::ClearCache() {
  std::lock_guard lock(g_Mutex);
  Cache().clear();
}

}  // namespace engine
