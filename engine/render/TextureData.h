#pragma once
// CPU-side pixels of a texture (RGBA8, rows top to bottom). Producers (font atlases,
// procedural pictures, PNG files) fill it and bump the version; the GL back end uploads
// a texture again whenever its version changed. Shared, immutable between bumps.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct TextureData {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4
  uint64_t version = 1;
  bool linearFilter = true;
  bool repeat = false;
  std::string name;  // for messages

  void Resize(int w, int h) {
    width = w;
    height = h;
    rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    ++version;
  }
  uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; }
};

using TexturePtr = std::shared_ptr<TextureData>;

}  // namespace engine
