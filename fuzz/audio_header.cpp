// Sound files as the engine reads their headers (length, rate, channels): the same
// bytes as a .wav and as an .ogg file.
#include <cstddef>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qmfuzz::InitAssets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* name : {"Fuzz/clip.wav", "Fuzz/clip.ogg"}) {
    const auto file = qmfuzz::WriteAsset(name, data, size);
    if (auto clip = engine::AudioClip::FromFile(file, "Fuzz/clip")) {
      if (!(clip->Length() >= 0.0f) || clip->Frequency() <= 0 || clip->Channels() <= 0) __builtin_trap();
    }
  }
  return 0;
}
