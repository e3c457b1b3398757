#pragma once
#include <cstdint>
#include <string>

namespace qmtest {

/// A silent mono 16-bit PCM clip of `seconds`, as a WAV file's bytes.
inline std::string Wav(float seconds) {
  const uint32_t rate = 8000, samples = static_cast<uint32_t>(seconds * static_cast<float>(rate));
  std::string w;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    for (int i = 0; i < 2; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  w += "RIFF";
  u32(36 + samples * 2);
  w += "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  w += "data";
  u32(samples * 2);
  w.append(samples * 2, '\0');
  return w;
}

}  // namespace qmtest
