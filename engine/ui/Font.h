#pragma once
// Font: one FreeType face with its glyphs rasterised on demand into a shared atlas
// texture (white, with coverage in the alpha channel). Glyphs are kept per code point,
// pixel size, outline width and weight, so text is drawn at the window's real pixel
// density and stays crisp at any canvas scale. Measuring uses unhinted advances, which
// scale linearly with the size, so a label measures the same in any window.
//
// The atlas grows (doubling its height) when it fills up, and starts over when it cannot
// grow any more; Generation() changes in both cases so that a draw list built with old
// texture coordinates can be rebuilt.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/TextureData.h"

namespace engine {

class Font {
 public:
  /// Loads the face at `path` (index 0 of a collection). A failure is logged and leaves a
  /// font that measures and draws nothing.
  explicit Font(std::string path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool IsLoaded() const;
  const std::string& Path() const { return m_Path; }

  /// Pen advance of a code point at `size` (any unit; the result is in the same unit).
  float Advance(char32_t cp, float size);
  /// Baseline-to-baseline distance at `size`.
  float LineHeight(float size) const;
  /// Height above the baseline at `size`.
  float Ascender(float size) const;
  /// True when the face has a glyph for `cp`.
  bool HasGlyph(char32_t cp);

  /// A rasterised glyph: its place in the atlas and its offsets, in pixels.
  struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;  // atlas pixels
    int bearingX = 0;                         // pen to the bitmap's left edge
    int bearingY = 0;                         // baseline up to the bitmap's top edge
  };
  /// The glyph of `cp` at `pixelSize`, with an outside stroke of `outlinePixels` (0: the
  /// glyph itself) and, when `bold`, emboldened. Rasterised on first use.
  const Glyph& GetGlyph(char32_t cp, int pixelSize, int outlinePixels, bool bold);
  /// The glyph texture; 0 by 0 until the first glyph is placed in it.
  const TexturePtr& Atlas() const { return m_Atlas; }
  /// Changes whenever earlier texture coordinates into the atlas became invalid.
  uint64_t Generation() const { return m_Generation; }

 private:
  struct Impl;
  bool Place(int w, int h, int& x, int& y);
  void ResetAtlas(int height);

  std::string m_Path;
  std::unique_ptr<Impl> m_Impl;
  TexturePtr m_Atlas;
  uint64_t m_Generation = 1;
  int m_ShelfX = 0, m_ShelfY = 0, m_ShelfHeight = 0;
};

}  // namespace engine
