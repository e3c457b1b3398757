#pragma once
// Pictures from the resource root (PNG, JPEG) as TextureData, cached by file, and PNG
// writing for screenshots and tools. The one place that compiles stb_image and
// stb_image_write; other engine code loads and writes pictures through here.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/render/TextureData.h"

namespace engine {

class TextureLoader {
 public:
  /// The picture at resource path `path` (".png" or ".jpg" added), or null with a
  /// warning naming it. Shared: callers must not change the pixels.
  static TexturePtr Load(std::string_view path);
  /// Decodes a picture file; null with a warning naming it when it cannot.
  static TexturePtr LoadFile(const std::filesystem::path& file);
  /// Writes RGBA8 rows (top to bottom) as a PNG; false with a warning naming the file.
  static bool WritePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba);
  /// A small grey checker that stands in for a picture that could not be loaded, so a
  /// material keeps its colour and shows that its picture is missing.
  static TexturePtr Fallback();
  /// Drops cached pictures (tests, hot reload).
  static void ClearCache();
};

}  // namespace engine
