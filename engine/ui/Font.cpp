/*
 * Opens one FreeType face, answers text measurements from a table of advances and rasterises
 * glyphs on demand into one atlas texture. GetGlyph looks in the glyph table first; on a miss it
 * loads the outline, thickens and strokes it as asked, renders it, has Place find room and copies
 * the coverage in. The glyph table holds atlas positions, so it must be emptied whenever the atlas
 * starts over. Without a face, measuring gives zero advances and drawing gets an empty glyph.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include "engine/io/Log.h"

namespace engine {

namespace {
constexpr int kAtlasWidth = 2048;
constexpr int kAtlasStartHeight = 1024;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPadding = 1;

// Packs the four inputs into separate bit ranges: code point in bits 0 to 20, pixel size in 21 to
// 30, outline in 31 to 38, weight in 39. The clamps in GetGlyph (512 and 64) keep the sizes inside
// their masks; a wider range would make different glyphs share a key.
uint64_t GlyphKey(char32_t cp, int px, int outline, bool bold) {
  return static_cast<uint64_t>(cp) | (static_cast<uint64_t>(px & 0x3ff) << 21) | (static_cast<uint64_t>(outline & 0xff) << 31) |
         (static_cast<uint64_t>(bold ? 1 : 0) << 39);
}
}  // namespace

struct Font::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_Stroker stroker = nullptr;
  float unitsPerEm = 1000.0f;
  float ascender = 0.8f;  // per unit of size
  float lineHeight = 1.2f;
  std::unordered_map<char32_t, float> advances;  // per unit of size
  std::unordered_map<uint64_t, Glyph> glyphs;
  Glyph empty;
  // Size last set on the face; 0 means none yet, which no clamped request equals.
  int setPixelSize = 0;
};

Font::Font(std::string path) : m_Path(std::move(path)), m_Impl(std::make_unique<Impl>()) {
  m_Atlas = std::make_shared<TextureData>();
  m_Atlas->name = "UI glyph atlas";
  // The atlas pixels (8 MB to clear) wait for the first glyph drawn: measuring text needs
  // only advances, and a headless run never draws.
  Impl& im = *m_Impl;
  // Each failure leaves its pointer null and returns; the destructor and the other methods test
  // those pointers.
  if (FT_Init_FreeType(&im.library) != 0) {
    Log::Error("UI: FreeType could not start; text will not be drawn");
    im.library = nullptr;
    return;
  }
  if (FT_New_Face(im.library, m_Path.c_str(), 0, &im.face) != 0) {
    Log::Error(fmt::format("UI: font {} cannot be opened (set QM_FONT to a TrueType or OpenType file); text will not be drawn", m_Path));
    im.face = nullptr;
    return;
  }
  // Font units become fractions of the em, so an ascender of 800 in a 1000-unit face gives 0.8.
  // The fallback avoids a division by zero.
  im.unitsPerEm = im.face->units_per_EM > 0 ? static_cast<float>(im.face->units_per_EM) : 1000.0f;
  im.ascender = static_cast<float>(im.face->ascender) / im.unitsPerEm;
  im.lineHeight = static_cast<float>(im.face->height) / im.unitsPerEm;
  if (im.lineHeight <= 0) im.lineHeight = 1.2f;
  // The stroker may stay null on failure; GetGlyph then draws the glyph without its outline.
  FT_Stroker_New(im.library, &im.stroker);
  // The printable ASCII advances are read now, so that a label showing a digit for the first
  // time in the middle of play (a counter reaching 10) adds nothing to the table then.
  for (char32_t cp = 0x20; cp < 0x7f; ++cp) Advance(cp, 1.0f);
}

Font::~Font() {
  // The library goes last, because closing it also frees the faces it still owns.
  if (m_Impl->stroker) FT_Stroker_Done(m_Impl->stroker);
  if (m_Impl->face) FT_Done_Face(m_Impl->face);
  if (m_Impl->library) FT_Done_FreeType(m_Impl->library);
}

bool Font::IsLoaded() const { return m_Impl->face != nullptr; }

float Font::LineHeight(float size) const { return m_Impl->lineHeight * size; }
float Font::Ascender(float size) const { return m_Impl->ascender * size; }

// Index 0 is FreeType's answer for a character the face does not map.
bool Font::HasGlyph(char32_t cp) { return m_Impl->face && FT_Get_Char_Index(m_Impl->face, cp) != 0; }

// Caches the advance at size 1 and scales it on return: 600 units in a 1000-unit em is stored as
// 0.6 and gives 12 at size 20. A failed read is stored as 0 and not tried again.
float Font::Advance(char32_t cp, float size) {
  Impl& im = *m_Impl;
  if (!im.face) return 0.0f;
  auto it = im.advances.find(cp);
  if (it == im.advances.end()) {
    FT_Fixed adv = 0;
    FT_UInt index = FT_Get_Char_Index(im.face, cp);
    if (FT_Get_Advance(im.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &adv) != 0) adv = 0;
    it = im.advances.emplace(cp, static_cast<float>(adv) / im.unitsPerEm).first;
  }
  return it->second * size;
}

// Clears the pixels and the shelf position but leaves the glyph table alone: the caller either
// restores the old pixels and shelf (Place) or empties the table (GetGlyph).
void Font::ResetAtlas(int height) {
  m_Atlas->Resize(kAtlasWidth, height);
  // White everywhere: the alpha channel carries the coverage. One clear pixel, then the
  // filled part copied onto the rest, doubling (a byte at a time over 8 MB was noticeable
  // on the first frame that draws a text).
  std::vector<uint8_t>& px = m_Atlas->rgba;
  constexpr uint8_t kClear[4] = {255, 255, 255, 0};
  if (px.size() >= 4) std::copy(kClear, kClear + 4, px.begin());
  for (size_t filled = 4; filled < px.size(); filled *= 2)
    std::copy_n(px.begin(), std::min(filled, px.size() - filled), px.begin() + static_cast<std::ptrdiff_t>(filled));
  m_ShelfX = m_ShelfY = m_ShelfHeight = 0;
  ++m_Generation;
}

// Packs bitmaps left to right on shelves, each as tall as its tallest glyph plus padding. With the
// shelf at 2020, a glyph 30 wide needs 31 columns, passes 2048 and opens a new shelf below. False
// means it is too wide or the atlas is at its greatest height; x and y are then untouched.
bool Font::Place(int w, int h, int& x, int& y) {
  if (w + kPadding > kAtlasWidth) return false;
  if (m_Atlas->height == 0) ResetAtlas(kAtlasStartHeight);
  if (m_ShelfX + w + kPadding > kAtlasWidth) {
    m_ShelfY += m_ShelfHeight;
    m_ShelfX = 0;
    m_ShelfHeight = 0;
  }
  while (m_ShelfY + h + kPadding > m_Atlas->height) {
    if (m_Atlas->height >= kAtlasMaxHeight) return false;
    // Grow downwards, keeping the pixels placed so far.
    const int shelfX = m_ShelfX, shelfY = m_ShelfY, shelfH = m_ShelfHeight;
    // The pixels are taken out before the reset clears them. The width does not change, so a plain
    // copy to the front puts every old row back in its place and cached pixel positions still
    // hold.
    std::vector<uint8_t> old = std::move(m_Atlas->rgba);
    ResetAtlas(m_Atlas->height * 2);
    std::copy(old.begin(), old.end(), m_Atlas->rgba.begin());
    m_ShelfX = shelfX;
    m_ShelfY = shelfY;
    m_ShelfHeight = shelfH;
  }
  x = m_ShelfX;
  y = m_ShelfY;
  m_ShelfX += w + kPadding;
  m_ShelfHeight = std::max(m_ShelfHeight, h + kPadding);
  return true;
}

// The reference stays good while the table grows, but a later call that starts the atlas over
// empties the table and ends it.
const Font::Glyph& Font::GetGlyph(char32_t cp, int pixelSize, int outlinePixels, bool bold) {
  Impl& im = *m_Impl;
  if (!im.face) return im.empty;
  // Clamping comes before the key is built, so a request for 600 pixels shares the entry for 512.
  pixelSize = std::clamp(pixelSize, 4, 512);
  outlinePixels = std::clamp(outlinePixels, 0, 64);
  const uint64_t key = GlyphKey(cp, pixelSize, outlinePixels, bold);
  if (auto it = im.glyphs.find(key); it != im.glyphs.end()) return it->second;

  Glyph g;
  if (im.setPixelSize != pixelSize) {
    FT_Set_Pixel_Sizes(im.face, 0, static_cast<FT_UInt>(pixelSize));
    im.setPixelSize = pixelSize;
  }
  FT_UInt index = FT_Get_Char_Index(im.face, cp);
  FT_Glyph glyph = nullptr;
  // Bitmaps embedded in the font are refused, since emboldening and stroking work on outlines.
  if (FT_Load_Glyph(im.face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0 &&
      im.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Strength is in 1/64 pixel and equals 1/24 of the size: 48 pixels give 128, or 2 pixels. It
    // comes before the stroke so that the outline follows the thickened shape.
    if (bold) FT_Outline_Embolden(&im.face->glyph->outline, static_cast<FT_Pos>(pixelSize * 64 / 24));
    if (FT_Get_Glyph(im.face->glyph, &glyph) != 0) glyph = nullptr;
  }
  if (glyph && outlinePixels > 0 && im.stroker) {
    FT_Stroker_Set(im.stroker, static_cast<FT_Fixed>(outlinePixels * 64), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    // Takes the outside border and frees the glyph it replaces.
    FT_Glyph_StrokeBorder(&glyph, im.stroker, 0, 1);
  }
  // On success the bitmap replaces the outline in the same pointer, which makes the cast below
  // valid; on failure the outline remains, and the release at the end covers both.
  if (glyph && FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
    auto* bmp = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const int w = static_cast<int>(bmp->bitmap.width), h = static_cast<int>(bmp->bitmap.rows);
    g.bearingX = bmp->left;
    g.bearingY = bmp->top;
    // A space has an empty bitmap: it keeps its zero size and takes no atlas room.
    if (w > 0 && h > 0) {
      int x = 0, y = 0;
      bool placed = Place(w, h, x, y);
      if (!placed) {
        Log::Info("UI: glyph atlas full; starting it over");
        // Old entries point at pixels about to be cleared, so they go together with the atlas.
        im.glyphs.clear();
        ResetAtlas(kAtlasStartHeight);
        placed = Place(w, h, x, y);
      }
      if (placed) {
        for (int row = 0; row < h; ++row) {
          // Rows are stepped by pitch, which can differ from the width. Only alpha is written, as
          // the reset left the colour white.
          const uint8_t* src = bmp->bitmap.buffer + row * bmp->bitmap.pitch;
          uint8_t* dst = m_Atlas->Pixel(x, y + row);
          for (int col = 0; col < w; ++col) dst[col * 4 + 3] = src[col];
        }
        ++m_Atlas->version;
        g.x = x;
        g.y = y;
        g.width = w;
        g.height = h;
      }
    }
  }
  if (glyph) FT_Done_Glyph(glyph);
  // Glyphs that failed to load or to fit are stored too, with zero size, so they are not
  // rasterised again on each request.
  return im.glyphs.emplace(key, g).first->second;
}

}  // namespace engine
