/*
 * Loads a picture on first request and hands the same shared texture to later askers for that
 * path. Get looks in the map, then resolves and reads the file and passes the bytes to Decode,
 * which returns RGBA pixels or an error text. Decode touches no cache state, so it can be used on
 * bytes from elsewhere.
 */
#include "engine/ui/SpriteCache.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/PngChunks.h"

// The decoder stays private to this file, so no other part of the engine that also uses
// stb_image can clash with it at link time.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

TexturePtr SpriteCache::Decode(const unsigned char* bytes, size_t size, const std::string& name, std::string* error) {
  // The chunk check runs first, so bytes it objects to never reach the stb decoder.
  if (const std::string problem = PngChunkProblem(bytes, size); !problem.empty()) {
    if (error) *error = problem;
    return nullptr;
  }
  int w = 0, h = 0, n = 0;
  // The final 4 asks for RGBA whatever the file holds, so the copy below takes w * h * 4 bytes:
  // 2x3 pixels give 24.
  unsigned char* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
  if (!pixels) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
    return nullptr;
  }
  auto tex = std::make_shared<TextureData>();
  tex->width = w;
  tex->height = h;
  tex->rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  tex->name = name;
  stbi_image_free(pixels);
  return tex;
}

TexturePtr SpriteCache::Get(const std::string& path, const std::string& who) {
  if (auto it = m_Textures.find(path); it != m_Textures.end()) return it->second;
  TexturePtr tex;
  auto file = Resources::Resolve(path, {".png"});
  if (!file) {
    Log::Warning(fmt::format("UI: picture \"{}\" (for {}) not found under the resource root as {}.png", path, who, path));
  } else {
    std::ifstream in(*file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    tex = Decode(bytes.data(), bytes.size(), path, &error);
    if (!tex) Log::Warning(fmt::format("UI: picture {} (for {}) cannot be read: {}", file->string(), who, error));
  }
  // A null result is stored too: later calls return it at the top, with no second file read or
  // warning, until Clear.
  m_Textures.emplace(path, tex);
  return tex;
}

}  // namespace engine
