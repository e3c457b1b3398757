#pragma once
// A look at a PNG's chunk list before it goes to the decoder. stb_image copies each image
// data (IDAT) chunk into a buffer it makes on the first non-empty one; an empty IDAT
// before that makes it copy zero bytes to a null pointer, which is undefined behaviour.
// Such a file is refused with a clear reason instead (no encoder we use writes one).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace engine {

/// Empty when the bytes are not PNG or have no empty leading IDAT chunk; else the reason.
inline std::string PngChunkProblem(const unsigned char* bytes, size_t size) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return "";
  for (size_t pos = 8; size - pos >= 8;) {
    const uint32_t length = (uint32_t{bytes[pos]} << 24) | (uint32_t{bytes[pos + 1]} << 16) | (uint32_t{bytes[pos + 2]} << 8) | bytes[pos + 3];
    if (std::memcmp(bytes + pos + 4, "IDAT", 4) == 0) {
      return length == 0 ? "an empty image data chunk (IDAT) comes before the image data" : "";
    }
    const uint64_t next = uint64_t{pos} + 12 + length;  // length, type, data, CRC
    if (next > size) return "";
    pos = static_cast<size_t>(next);
  }
  return "";
}

}  // namespace engine
