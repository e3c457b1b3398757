#pragma once
// Text: a label in the UI font. The string is UTF-8; lines break at '\n' and, when
// wrapping is on, at the rectangle's width (between any two CJK characters or at spaces,
// never before closing punctuation). Sizes are canvas units; glyphs are rasterised at the
// window's pixel density into the font's shared atlas, with an optional outline drawn
// beneath the letters and an optional synthetic bold. Labels do not take pointers unless
// raycastTarget is switched on, so a label never steals a press from the widget below.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8
};

class Font;

class Text final : public Graphic {
 public:
  Text();

  const std::string& GetText() const { return m_Text; }
  void SetText(const std::string& text);
  /// Em size, canvas units.
  float FontSize() const { return m_FontSize; }
  void SetFontSize(float size) { m_FontSize = size; }
  TextAnchor Alignment() const { return m_Alignment; }
  void SetAlignment(TextAnchor a) { m_Alignment = a; }
  /// Outline around the letters, canvas units (0: none).
  float OutlineWidth() const { return m_OutlineWidth; }
  const Color& OutlineColor() const { return m_OutlineColor; }
  void SetOutline(const Color& c, float width) {
    m_OutlineColor = c;
    m_OutlineWidth = width;
  }
  bool Bold() const { return m_Bold; }
  void SetBold(bool on) { m_Bold = on; }
  /// Break lines at the rectangle's width.
  bool Wrap() const { return m_Wrap; }
  void SetWrap(bool on) { m_Wrap = on; }
  /// Multiplies the font's line height.
  float LineSpacing() const { return m_LineSpacing; }
  void SetLineSpacing(float s) { m_LineSpacing = s; }

  /// Width of the widest line without wrapping, canvas units (outline included).
  float PreferredWidth();
  /// Height of all lines, wrapped at the current width when wrapping is on, canvas units.
  float PreferredHeight();
  /// Size of the text wrapped at `maxWidth` (no wrapping when <= 0), canvas units.
  Vector2 Measure(float maxWidth);
  /// Number of lines at the current width.
  int LineCount();

  void Reflect(FieldVisitor& v) override;
  void Populate(UIRenderContext& ctx, const Rect& rect) override;
  bool WriteLookKey(GeometryKey& key) override;

 private:
  struct Placed {
    char32_t cp;
    float x;  // pen position within its line, canvas units
    int line;
  };
  void Decode();
  // Breaks the text into lines at wrapWidth (<= 0: only at '\n'); fills m_Placed and
  // m_LineWidths and returns the widest line.
  float LayoutLines(float wrapWidth);
  void EnsureLayout(float wrapWidth);
  float CurrentWidth() const;
  Font& GetFont() const;

  std::string m_Text;
  float m_FontSize = 36.0f;
  TextAnchor m_Alignment = TextAnchor::MiddleCenter;
  Color m_OutlineColor = Color::Black();
  float m_OutlineWidth = 0.0f;
  bool m_Bold = false;
  bool m_Wrap = true;
  float m_LineSpacing = 1.0f;

  // Decoded text and the layout cached for one set of inputs.
  std::string m_DecodedText;
  bool m_Decoded = false;
  std::vector<char32_t> m_Codepoints;
  std::vector<Placed> m_Placed;
  std::vector<float> m_LineWidths;
  float m_LayoutWrap = -2.0f, m_LayoutSize = -1.0f, m_LayoutWidest = 0.0f;
  bool m_LayoutBold = false;
  uint64_t m_TextVersion = 0, m_LayoutVersion = ~uint64_t{0};
  uint64_t m_LayoutFontEpoch = 0;
};

}  // namespace engine
