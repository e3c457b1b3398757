/*
 * Turns a UTF-8 string into glyph quads in stages, the first two redone only when their inputs
 * change. Decode fills the code points and raises m_TextVersion, LayoutLines gives each glyph a
 * pen position and a line, and Populate picks glyphs at screen density and emits the quads.
 * Measuring and drawing share one cached layout, so a call with another wrap width replaces
 * m_Placed and m_LineWidths. Code that reads those two must call EnsureLayout with its own width
 * first.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UIRenderContext.h"

namespace engine {

QM_REGISTER_COMPONENT(Text);

namespace {

// Decodes one UTF-8 sequence at s[i]; advances i. Bad bytes read as U+FFFD.
char32_t NextCodepoint(const std::string& s, size_t& i, bool& bad) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i++);
  if (c < 0x80) return c;
  // The lead byte tells how many continuation bytes follow; 0x80..0xbf cannot start a sequence and
  // gives -1.
  int extra = (c >= 0xf0 && c < 0xf8) ? 3 : (c >= 0xe0) ? 2 : (c >= 0xc0) ? 1 : -1;
  if (extra < 0) {
    bad = true;
    return 0xfffd;
  }
  // The mask drops the length bits, and each further byte adds six bits. E4 B8 AD: 0xe4 & 0x0f =
  // 4, then 0x138, then U+4E2D.
  char32_t cp = c & (0x3f >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so it is decoded on its own next: E4 BD 41 gives U+FFFD
    // and then 'A'.
    if (i >= s.size() || (byte(i) & 0xc0) != 0x80) {
      bad = true;
      return 0xfffd;
    }
    cp = (cp << 6) | (byte(i++) & 0x3f);
  }
  return cp;
}

bool IsCjk(char32_t c) {
  return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af) || (c >= 0xf900 && c <= 0xfaff) ||
         (c >= 0xff00 && c <= 0xffef) || (c >= 0x3000 && c <= 0x303f);
}

// Characters a line may not start with.
bool IsClosing(char32_t c) {
  switch (c) {
    case U'，': case U'。': case U'！': case U'？': case U'、': case U'；': case U'：': case U'）': case U'》':
    case U'」': case U'』': case U'…': case U',': case U'.': case U'!': case U'?': case U';': case U':': case U')':
      return true;
    default:
      return false;
  }
}

// The no-break space U+00A0 is left out, so LayoutLines offers no break after it.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

}  // namespace

Text::Text() { SetRaycastTarget(false); }

void Text::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  v("text", m_Text);
  v("fontSize", m_FontSize);
  v("alignment", m_Alignment);
  v("outlineColor", m_OutlineColor);
  v("outlineWidth", m_OutlineWidth);
  v("bold", m_Bold);
  v("wrap", m_Wrap);
  v("lineSpacing", m_LineSpacing);
}

// Only stores the string; Decode notices the difference the next time the label is measured or
// drawn.
void Text::SetText(const std::string& text) { m_Text = text; }

Font& Text::GetFont() const { return UIModule::Get().DefaultFont(); }

void Text::Decode() {
  // The flag makes the first call run even for an empty string, which would otherwise equal the
  // empty m_DecodedText.
  if (m_Decoded && m_DecodedText == m_Text) return;
  m_Decoded = true;
  m_DecodedText = m_Text;
  ++m_TextVersion;
  m_Codepoints.clear();
  bool bad = false;
  for (size_t i = 0; i < m_Text.size();) m_Codepoints.push_back(NextCodepoint(m_Text, i, bad));
  if (bad) Log::Warning(fmt::format("UI: text of \"{}\" is not valid UTF-8; bad bytes show as U+FFFD", GetGameObject().Name()));
  Font& font = GetFont();
  if (!font.IsLoaded()) return;
  for (char32_t cp : m_Codepoints)
    if (cp >= 0x20 && !IsSpace(cp) && !font.HasGlyph(cp)) {
      Log::Warning(fmt::format("UI: font {} has no glyph for U+{:04X} in the text of \"{}\"", font.Path(), static_cast<uint32_t>(cp),
                               GetGameObject().Name()));
      break;
    }
}

float Text::LayoutLines(float wrapWidth) {
  Font& font = GetFont();
  m_Placed.clear();
  m_LineWidths.clear();
  // Bold widens each advance, by 1.5 units at size 36. Line widths, wrapping and removed spaces
  // must all include the same extra, or the pen positions drift apart.
  const float boldExtra = m_Bold ? m_FontSize / 24.0f : 0.0f;
  int line = 0;
  float pen = 0.0f;
  size_t lineStart = 0;   // index in m_Placed of the line's first glyph
  size_t breakAt = 0;     // index in m_Placed where the line may break (0: nowhere yet)
  auto closeLine = [&](size_t end) {
    float w = 0.0f;
    for (size_t k = lineStart; k < end; ++k)
      if (!IsSpace(m_Placed[k].cp)) w = std::max(w, m_Placed[k].x + font.Advance(m_Placed[k].cp, m_FontSize) + boldExtra);
    m_LineWidths.push_back(w);
  };
  for (char32_t cp : m_Codepoints) {
    if (cp == U'\n') {
      closeLine(m_Placed.size());
      ++line;
      pen = 0.0f;
      lineStart = breakAt = m_Placed.size();
      continue;
    }
    if (cp < 0x20) continue;
    const float adv = font.Advance(cp, m_FontSize) + boldExtra;
    const size_t here = m_Placed.size();
    // A break before this glyph is allowed next to a CJK character or after a space, unless the
    // glyph is closing punctuation.
    if (here > lineStart && !IsClosing(cp) && (IsCjk(cp) || IsSpace(m_Placed[here - 1].cp) || IsCjk(m_Placed[here - 1].cp)))
      breakAt = here;
    // Spaces may hang past the edge instead of wrapping. A line keeps at least one glyph, so a
    // glyph wider than wrapWidth still gets placed.
    if (wrapWidth > 0 && pen + adv > wrapWidth && !IsSpace(cp) && here > lineStart) {
      // Move the glyphs after the last break to a new line; with no break, break here.
      size_t from = breakAt > lineStart ? breakAt : here;
      closeLine(from);
      ++line;
      // Example with advances of 20 and wrapWidth 100: in "ab cde" the pen is at 100 when 'e'
      // arrives and the last break is at 'c', x 60. The first line closes with width 40, 'c' and
      // 'd' move to 0 and 20, and 'e' follows at 40.
      float shift = from < here ? m_Placed[from].x : pen;
      for (size_t k = from; k < here; ++k) {
        m_Placed[k].x -= shift;
        m_Placed[k].line = line;
      }
      pen -= shift;
      lineStart = from;
      breakAt = lineStart;
      // Spaces that end up leading the new line take no room.
      while (lineStart < m_Placed.size() && IsSpace(m_Placed[lineStart].cp)) {
        float a = font.Advance(m_Placed[lineStart].cp, m_FontSize) + boldExtra;
        for (size_t k = lineStart + 1; k < m_Placed.size(); ++k) m_Placed[k].x -= a;
        pen -= a;
        m_Placed.erase(m_Placed.begin() + static_cast<std::ptrdiff_t>(lineStart));
      }
      breakAt = lineStart;
    }
    m_Placed.push_back({cp, pen, line});
    pen += adv;
  }
  // The last line has no '\n' to close it. This also gives an empty string one line, of width 0.
  closeLine(m_Placed.size());
  float widest = 0.0f;
  for (float w : m_LineWidths) widest = std::max(widest, w);
  return widest;
}

void Text::EnsureLayout(float wrapWidth) {
  Decode();
  const uint64_t epoch = UIModule::Get().FontEpoch();
  // Alignment, line spacing and colours are absent because LayoutLines does not use them; the
  // outline width acts through wrapWidth. m_LayoutVersion starts at the largest value, so the
  // first call does not match.
  if (m_LayoutVersion == m_TextVersion && m_LayoutWrap == wrapWidth && m_LayoutSize == m_FontSize && m_LayoutBold == m_Bold &&
      m_LayoutFontEpoch == epoch)
    return;
  m_LayoutFontEpoch = epoch;
  m_LayoutWidest = LayoutLines(wrapWidth);
  m_LayoutVersion = m_TextVersion;
  m_LayoutWrap = wrapWidth;
  m_LayoutSize = m_FontSize;
  m_LayoutBold = m_Bold;
}

float Text::CurrentWidth() const {
  auto* rt = GetGameObject().GetComponent<RectTransform>();
  return rt ? rt->LocalRect().width : 0.0f;
}

Vector2 Text::Measure(float maxWidth) {
  const float pad = 2.0f * std::max(m_OutlineWidth, 0.0f);
  // The outline takes its width from both sides. The floor of 1 matters because a width of 0 or
  // less would switch wrapping off.
  EnsureLayout(maxWidth > 0 ? std::max(maxWidth - pad, 1.0f) : 0.0f);
  Font& font = GetFont();
  const int lines = static_cast<int>(m_LineWidths.size());
  // Spacing applies between lines, not after the last: three lines of height 40 with spacing 1.5
  // give 40 * 1.5 * 2 + 40 = 160.
  float h = m_Codepoints.empty() ? 0.0f
                                 : font.LineHeight(m_FontSize) * m_LineSpacing * static_cast<float>(lines - 1) + font.LineHeight(m_FontSize);
  return {m_LayoutWidest + (m_LayoutWidest > 0 ? pad : 0.0f), h > 0 ? h + pad : 0.0f};
}

float Text::PreferredWidth() { return Measure(0.0f).x; }
float Text::PreferredHeight() { return Measure(m_Wrap ? CurrentWidth() : 0.0f).y; }

int Text::LineCount() {
  Measure(m_Wrap ? CurrentWidth() : 0.0f);
  return static_cast<int>(m_LineWidths.size());
}

bool Text::WriteLookKey(GeometryKey& key) {
  Decode();  // a changed string gets a new version
  Font& font = GetFont();
  // The version stands in for the string, so Decode has to run before the key is written.
  key.Add(m_TextVersion);
  key.Add(m_FontSize);
  key.Add(static_cast<int>(m_Alignment));
  key.Add(m_OutlineColor);
  key.Add(m_OutlineWidth);
  key.Add(m_Bold);
  key.Add(m_Wrap);
  key.Add(m_LineSpacing);
  key.Add(UIModule::Get().FontEpoch());
  // A glyph atlas that grew or started over moved the glyphs the triangles point at.
  key.Add(&font);
  key.Add(font.IsLoaded());
  key.Add(font.Generation());
  key.Add(font.Atlas().get());
  return true;
}

void Text::Populate(UIRenderContext& ctx, const Rect& rect) {
  const Color c = EffectiveColor();
  if (c.a <= 0.0f || m_FontSize <= 0.0f) return;
  Font& font = GetFont();
  if (!font.IsLoaded()) return;
  const float pad = std::max(m_OutlineWidth, 0.0f);
  EnsureLayout(m_Wrap ? std::max(rect.width - 2 * pad, 1.0f) : 0.0f);
  if (m_Placed.empty()) return;

  const float pxPerUnit = 1.0f / ctx.LocalPixel();
  // Glyphs are requested in whole screen pixels: size 36 with a local pixel of 0.5 units gives 72.
  const int px = std::clamp(static_cast<int>(std::lround(m_FontSize * pxPerUnit)), 4, 512);
  // A thin outline that rounds to 0 still gets one pixel, since 0 means the plain letter in emit.
  const int outlinePx = m_OutlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(m_OutlineWidth * pxPerUnit))) : 0;
  const float lineH = font.LineHeight(m_FontSize) * m_LineSpacing;
  const int lines = static_cast<int>(m_LineWidths.size());
  const float blockH = lineH * static_cast<float>(lines - 1) + font.LineHeight(m_FontSize);
  // The enum is a 3x3 grid in row order: MiddleRight is 5, so row 1 and column 2.
  const int row = static_cast<int>(m_Alignment) / 3, col = static_cast<int>(m_Alignment) % 3;
  // Local y points up, so the block hangs down from top. A block 40 high in the middle of a
  // rectangle 100 high starts at 70.
  float top = row == 0 ? rect.y + rect.height - pad : row == 1 ? rect.y + (rect.height + blockH) * 0.5f : rect.y + blockH + pad;
  // Centre the em box rather than the line box: the font's descent would push labels up.
  const float firstBaseline = top - font.Ascender(m_FontSize) - (font.LineHeight(m_FontSize) - m_FontSize) * 0.25f;

  const TexturePtr& atlas = font.Atlas();
  // Snapping needs upright, unmirrored text: x grows the same way on screen, while local y up
  // becomes screen y down.
  const bool snap = ctx.toScreen.IsAxisAligned() && ctx.toScreen.a > 0 && ctx.toScreen.d < 0;
  auto emit = [&](const Placed& p, int outline, Color color) {
    const Font::Glyph& g = font.GetGlyph(p.cp, px, outline, m_Bold);
    if (g.width <= 0) return;
    const float lw = m_LineWidths[static_cast<size_t>(p.line)];
    const float x0 = col == 0 ? rect.x + pad : col == 1 ? rect.x + (rect.width - lw) * 0.5f : rect.x + rect.width - pad - lw;
    const Vector2 pen{x0 + p.x, firstBaseline - lineH * static_cast<float>(p.line)};
    const float aw = static_cast<float>(atlas->width), ah = static_cast<float>(atlas->height);
    const Vector2 uv0{static_cast<float>(g.x) / aw, static_cast<float>(g.y) / ah};
    const Vector2 uv1{static_cast<float>(g.x + g.width) / aw, static_cast<float>(g.y + g.height) / ah};
    color.a *= ctx.alpha;
    if (snap) {
      // Whole pixels keep the rasterised glyph sharp.
      Vector2 o = ctx.toScreen.Apply(pen);
      o = {std::round(o.x), std::round(o.y)};
      const float l = o.x + static_cast<float>(g.bearingX), t = o.y - static_cast<float>(g.bearingY);
      const float r = l + static_cast<float>(g.width), b = t + static_cast<float>(g.height);
      Vector2 q[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
      Vector2 uv[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
      ctx.list->AddQuad(q, uv, color, atlas, ctx.clip, true);
    } else {
      // Glyph sizes and bearings are in pixels; k turns them back into canvas units for the
      // transformed quad.
      const float k = 1.0f / pxPerUnit;
      Vector2 mn{pen.x + static_cast<float>(g.bearingX) * k, pen.y + static_cast<float>(g.bearingY - g.height) * k};
      Vector2 mx{pen.x + static_cast<float>(g.bearingX + g.width) * k, pen.y + static_cast<float>(g.bearingY) * k};
      UIRenderContext local = ctx;
      // The colour already carries ctx.alpha, so the copy uses 1 to avoid fading it twice.
      local.alpha = 1.0f;
      UIGeometry::Quad(local, mn, mx, uv0, uv1, color, atlas, true);
    }
  };
  // All outlines go in before any letter, so one glyph's outline cannot cover its neighbour's
  // face.
  if (outlinePx > 0) {
    Color oc = m_OutlineColor;
    oc.a *= c.a;
    for (const Placed& p : m_Placed) emit(p, outlinePx, oc);
  }
  for (const Placed& p : m_Placed) emit(p, 0, c);
}

}  // namespace engine
