/*
 * Turns PNG and JPEG files into RGBA8 TextureData and keeps the results in a map guarded by one
 * mutex. Load resolves a resource path, looks in the map and on a miss calls LoadFile, which reads
 * the whole file into memory, checks it and decodes it. Failures are logged and come back as null
 * without being stored, so the next request tries the disk again.
 */
#include "engine/render/TextureLoader.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "engine/core/ResetHook.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/PngChunks.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

namespace {
std::mutex g_Mutex;
// Built on first use, so it does not depend on the order of static initialisation. Callers hold
// g_Mutex for as long as they use the returned map.
std::map<std::string, TexturePtr>& Cache() {
  static std::map<std::string, TexturePtr> cache;
  return cache;
}
const ResetHook g_Reset([] { TextureLoader::ClearCache(); });
}  // namespace

TexturePtr TextureLoader::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A failed open sets failbit, while the buffer iterators above leave the stream's state alone,
  // so this catches a file that did not open. An empty file passes and goes on to the checks
  // below.
  if (!in.good() && !in.eof()) {
    Log::Warning(fmt::format("picture {} cannot be read: the file cannot be opened", file.string()));
    return nullptr;
  }
  if (const std::string problem = PngChunkProblem(bytes.data(), bytes.size()); !problem.empty()) {
    Log::Warning(fmt::format("picture {} cannot be read: {}", file.string(), problem));
    return nullptr;
  }
  int w = 0, h = 0, n = 0;
  // stb takes the length as an int, so a larger file is not handed over. The final 4 asks for RGBA
  // whatever the file holds; the file's own channel count lands in n and is not used.
  stbi_uc* pixels = bytes.size() <= static_cast<size_t>(INT32_MAX)
                        ? stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4)
                        : nullptr;
  if (!pixels) {
    const char* reason = stbi_failure_reason();  // stb may give none
    Log::Warning(fmt::format("picture {} cannot be read: {}", file.string(), reason && *reason ? reason : "the decoder gave no reason"));
    return nullptr;
  }
  if (w <= 0 || h <= 0) {
    stbi_image_free(pixels);
    Log::Warning(fmt::format("picture {} cannot be read: it has no pixels", file.string()));
    return nullptr;
  }
  auto tex = std::make_shared<TextureData>();
  // Setting the fields directly skips the zero fill in Resize and leaves version at 1.
  tex->width = w;
  tex->height = h;
  // Widening to size_t before multiplying keeps the byte count out of int arithmetic. A 16 by 16
  // picture copies 1024 bytes, after which stb's buffer can be freed.
  tex->rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  tex->name = file.filename().string();
  stbi_image_free(pixels);
  return tex;
}

TexturePtr TextureLoader::Load(std::string_view path) {
  auto file = Resources::Resolve(path, {".png", ".jpg", ".jpeg"});
  if (!file) {
    Log::Warning(fmt::format("picture \"{}\" not found under the resource root (tried .png, .jpg)", path));
    return nullptr;
  }
  // The key is the resolved file, so different spellings that resolve to the same file share one
  // texture.
  std::string key = file->string();
  {
    // The lock covers only the lookup, so a slow decode does not hold up other threads' requests.
    std::lock_guard lock(g_Mutex);
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  }
  TexturePtr tex = LoadFile(*file);
  if (!tex) return nullptr;
  // Replaces the bare file name set by LoadFile with the resource path the caller asked for.
  tex->name = std::string(path);
  std::lock_guard lock(g_Mutex);
  Cache()[key] = tex;
  return tex;
}

bool TextureLoader::WritePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Rows must be tightly packed: the stride is width * 4, so 100 pixels take 400 bytes. A
  // directory that could not be created above shows up here as a failed write.
  if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba, width * 4)) {
    Log::Warning(fmt::format("picture {} cannot be written", file.string()));
    return false;
  }
  return true;
}

TexturePtr TextureLoader::Fallback() {
  // Built once, on the first call, and kept outside the cache, so ClearCache does not drop it.
  static const TexturePtr fallback = [] {
    auto tex = std::make_shared<TextureData>();
    tex->Resize(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // Squares are 4 pixels wide: (0,0) sums to 0 and gives 205, (4,0) sums to 1 and gives 255,
        // (4,4) sums to 2 and gives 205 again.
        const uint8_t v = ((x / 4 + y / 4) & 1) ? 255 : 205;
        uint8_t* p = tex->Pixel(x, y);
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
      }
    tex->linearFilter = false;
    tex->repeat = true;
    tex->name = "(fallback picture)";
    return tex;
  }();
  return fallback;
}

void TextureLoader::ClearCache() {
  std::lock_guard lock(g_Mutex);
  // Textures still held elsewhere survive through their shared pointers; a later Load of the same
  // file makes a separate object.
  Cache().clear();
}

}  // namespace engine
