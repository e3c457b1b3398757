// Pictures: the texture loader (from a file) and the UI's sprite decoder (from memory).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/TextureLoader.h"
#include "engine/ui/SpriteCache.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qmfuzz::InitAssets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = qmfuzz::WriteAsset("Fuzz/picture.png", data, size);
  if (auto tex = engine::TextureLoader::LoadFile(file)) {
    if (tex->rgba.size() != static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4) __builtin_trap();
  }
  std::string error;
  (void)engine::SpriteCache::Decode(data, size, "Fuzz/picture", &error);
  return 0;
}
