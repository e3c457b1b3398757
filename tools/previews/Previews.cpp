// Makes the game's pictures that are drawn from data rather than by hand:
//   ModelSkinMat/Textures/*.png  the pattern textures that skin materials name;
//   ModelPreview/<IconName>.png  a store preview per skin, rendered from its material
//                                (colour, gloss, stripes or texture) on the bean shape;
//   Sprite/scene_00..02.png      the match-making previews of three levels.
// Usage: previews ASSET_ROOT   (tools/previews/make-previews builds and runs it)
// Materials are read with the engine's own material loader, so a preview shows what the
// game will load; pictures are read and written through the engine's texture loader.
//
// Everything is drawn at twice the output size and box-filtered down, which gives soft
// edges without an anti-aliasing rasteriser.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/TextureLoader.h"

namespace fs = std::filesystem;

namespace {

// Channels run from 0 to 1 and are straight, not multiplied by alpha. The default is fully
// transparent, so a new Canvas starts empty and whatever is left unpainted comes out with alpha 0
// in the PNG.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

Rgba Hex(const std::string& hex, float a = 1.0f) {
  if (hex.size() != 7 || hex[0] != '#') throw std::invalid_argument("not a #rrggbb colour: " + hex);
  auto byte = [&](int i) { return static_cast<float>(std::stoi(hex.substr(static_cast<size_t>(i), 2), nullptr, 16)) / 255.0f; };
  return {byte(1), byte(3), byte(5), a};
}

// Linear in all four channels, alpha included. t is not clamped, so callers keep it within 0..1.
Rgba Mix(Rgba x, Rgba y, float t) { return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t}; }
// The upper clamp matters because ShadeBean passes factors up to about 1.15, and a channel above 1
// would not fit the byte that WritePng stores. There is no lower clamp, so k must not be negative.
Rgba Scale(Rgba c, float k) { return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a}; }
Rgba Add(Rgba c, float k) { return {std::min(1.0f, c.r + k), std::min(1.0f, c.g + k), std::min(1.0f, c.b + k), c.a}; }

// A picture drawn at `ss` times its output size.
class Canvas {
 public:
  // m_Px is sized from m_W and m_H, so those two must stay declared before it: members are
  // initialised in declaration order. A 256 x 256 canvas with ss 3 holds 768 x 768 pixels.
  Canvas(int w, int h, int ss = 2) : m_W(w * ss), m_H(h * ss), m_Ss(ss), m_Px(static_cast<size_t>(m_W * m_H)) {}
  int W() const { return m_W; }
  int H() const { return m_H; }
  float S() const { return static_cast<float>(m_Ss); }  // output pixel -> canvas pixel

  // Lays c over what is already there, so shapes must be drawn from back to front. Points off the
  // canvas are dropped, which lets callers draw shapes that hang over the edge.
  void Blend(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= m_W || y >= m_H || c.a <= 0) return;
    Rgba& d = m_Px[static_cast<size_t>(y * m_W + x)];
    // Source-over for straight alpha: colours are weighted by their alpha, then divided by the
    // combined alpha. Half-transparent white on opaque black gives a = 1 and grey 0.5; on an empty
    // pixel the colour stays white and a = 0.5.
    const float a = c.a + d.a * (1 - c.a);
    if (a <= 0) return;
    d.r = (c.r * c.a + d.r * d.a * (1 - c.a)) / a;
    d.g = (c.g * c.a + d.g * d.a * (1 - c.a)) / a;
    d.b = (c.b * c.a + d.b * d.a * (1 - c.a)) / a;
    d.a = a;
  }
  /// Paints every pixel whose centre (in output units) `shade` returns a colour for.
  void Paint(float x0, float y0, float x1, float y1, const std::function<bool(float, float, Rgba&)>& shade) {
    // The box is in output units and becomes a clamped range of canvas pixels. The + 1 on the far
    // side makes up for the cast rounding down: at ss 2, x1 = 12.2 gives 24.4, so columns up to 25
    // are tried. Extra pixels do no harm, since shade decides on each one.
    const int ax = std::max(0, static_cast<int>(x0 * S())), ay = std::max(0, static_cast<int>(y0 * S()));
    const int bx = std::min(m_W - 1, static_cast<int>(x1 * S()) + 1), by = std::min(m_H - 1, static_cast<int>(y1 * S()) + 1);
    for (int y = ay; y <= by; ++y)
      for (int x = ax; x <= bx; ++x) {
        Rgba c;
        // Sampling at the centre in output units keeps shapes the same whatever ss is: at ss 2,
        // canvas column 20 is tested at x = 10.25.
        if (shade((static_cast<float>(x) + 0.5f) / S(), (static_cast<float>(y) + 0.5f) / S(), c)) Blend(x, y, c);
      }
  }
  void Ellipse(float cx, float cy, float rx, float ry, Rgba c) {
    Paint(cx - rx, cy - ry, cx + rx, cy + ry, [&](float x, float y, Rgba& out) {
      const float dx = (x - cx) / rx, dy = (y - cy) / ry;
      out = c;
      return dx * dx + dy * dy <= 1.0f;
    });
  }
  // Fills by the even-odd rule: a point is inside when a ray from it towards larger x crosses an
  // odd number of edges. This handles concave outlines such as the star, and the points may run in
  // either direction.
  void Polygon(const std::vector<std::array<float, 2>>& pts, Rgba c) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto& p : pts) x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]), x1 = std::max(x1, p[0]), y1 = std::max(y1, p[1]);
    Paint(x0, y0, x1, y1, [&](float x, float y, Rgba& out) {
      bool inside = false;
      for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const auto& a = pts[i];
        const auto& b = pts[j];
        // An edge counts only when its ends lie on different sides of y. That skips horizontal
        // edges, so the division never meets a zero height, and it counts a corner shared by two
        // edges correctly.
        if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) inside = !inside;
      }
      out = c;
      return inside;
    });
  }
  // The polygon test takes in the left and top edges and leaves out the right and bottom ones, so
  // two rectangles sharing an edge do not both paint a pixel centre lying on it.
  void Rect(float x0, float y0, float x1, float y1, Rgba c) { Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c); }

  void WritePng(const fs::path& file) const {
    const int w = m_W / m_Ss, h = m_H / m_Ss;
    std::vector<unsigned char> out(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float r = 0, g = 0, b = 0, a = 0;
        for (int sy = 0; sy < m_Ss; ++sy)
          for (int sx = 0; sx < m_Ss; ++sx) {
            const Rgba& p = m_Px[static_cast<size_t>((y * m_Ss + sy) * m_W + x * m_Ss + sx)];
            // Colours are summed weighted by alpha, so empty sub-pixels do not darken an outline.
            // With ss 2 and one opaque red sub-pixel out of four, the result is still full red (1
            // / 1) with alpha 1/4, stored as 64.
            r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a;
          }
        const float n = static_cast<float>(m_Ss * m_Ss);
        unsigned char* o = &out[static_cast<size_t>((y * w + x) * 4)];
        // Divides by the summed alpha rather than the sub-pixel count, which undoes the weighting.
        // A block with no paint has a = 0 and is written as 0 instead of dividing by zero.
        o[0] = static_cast<unsigned char>(std::lround(a > 0 ? r / a * 255 : 0));
        o[1] = static_cast<unsigned char>(std::lround(a > 0 ? g / a * 255 : 0));
        o[2] = static_cast<unsigned char>(std::lround(a > 0 ? b / a * 255 : 0));
        o[3] = static_cast<unsigned char>(std::lround(a / n * 255));
      }
    fs::create_directories(file.parent_path());
    if (!engine::TextureLoader::WritePng(file, w, h, out.data())) throw std::runtime_error("cannot write " + file.string());
    std::printf("wrote %s\n", file.string().c_str());
  }

 private:
  int m_W, m_H, m_Ss;
  std::vector<Rgba> m_Px;
};

// ------------------------------------------------------------------ pattern textures

void DotsTexture(const fs::path& file, Rgba ground, Rgba dot, bool stars) {
  Canvas c(128, 128, 2);
  c.Rect(0, 0, 128, 128, ground);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      // The second row is shifted by 16, giving centres at x 32 and 96, then 48 and 112. Even a
      // star of radius 15 at 112 ends at 127, so no shape is cut at the border and the texture
      // repeats without a seam.
      const float cx = 32.0f + 64.0f * static_cast<float>(i) + (j % 2 ? 16.0f : 0.0f), cy = 32.0f + 64.0f * static_cast<float>(j);
      if (!stars) {
        c.Ellipse(cx, cy, 13, 13, dot);
        continue;
      }
      std::vector<std::array<float, 2>> star;
      for (int k = 0; k < 10; ++k) {
        // Ten points 36 degrees apart alternate between radius 15 and 6. Starting at minus 90
        // degrees with y pointing down puts the first tip straight up, at (cx, cy - 15).
        const float r = k % 2 ? 6.0f : 15.0f, a = static_cast<float>(k) * 3.14159265f / 5.0f - 1.5708f;
        star.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
      }
      c.Polygon(star, dot);
    }
  c.WritePng(file);
}

// RainbowTexture divides the height by a literal 6, so a change in the number of colours has to be
// made there too.
const std::array<const char*, 6> kRainbow = {"#ff4d5e", "#ff9a1f", "#ffd23f", "#7ed957", "#3d8bff", "#8e5bd6"};

void RainbowTexture(const fs::path& file) {
  Canvas c(128, 128, 2);
  for (size_t i = 0; i < kRainbow.size(); ++i) {
    const float y0 = 128.0f * static_cast<float>(i) / 6.0f;
    // Each band reaches half a pixel into the next, which is then painted over it, so rounding
    // cannot leave a gap. The first runs from 0 to 21.83 and the second starts at 21.33; the last
    // one's excess is clipped by Paint.
    c.Rect(0, y0, 128, y0 + 128.0f / 6.0f + 0.5f, Hex(kRainbow[i]));
  }
  c.WritePng(file);
}

// ------------------------------------------------------------------ skin previews

Rgba FromColor(const engine::Color& c) { return {c.r, c.g, c.b, 1.0f}; }

// What a skin material says about the surface.
struct Surface {
  Rgba color{1, 1, 1, 1};
  float gloss = 0.35f;
  bool stripes = false;
  Rgba stripeColor{1, 1, 1, 1};
  // In the same metres ShadeBean measures with. It is used as a divisor there, so it must not be
  // zero.
  float stripeWidth = 0.5f;
  float dirX = 1, dirY = 1;
  // Null for a skin without a texture; Sample needs it set, and ShadeBean checks before calling.
  engine::TexturePtr texture;

  // Repeating lookup, u and v in texture widths.
  Rgba Sample(float u, float v) const {
    // Subtracting the floor also wraps negative coordinates the right way: -0.25 becomes 0.75. The
    // left half of the bean relies on this, as its metreX is negative.
    u -= std::floor(u), v -= std::floor(v);
    // A tiny negative u can round to exactly 1.0 after wrapping, which would index one past the
    // last column; the min pulls it back.
    const int x = std::min(texture->width - 1, static_cast<int>(u * static_cast<float>(texture->width)));
    const int y = std::min(texture->height - 1, static_cast<int>(v * static_cast<float>(texture->height)));
    const uint8_t* p = &texture->rgba[static_cast<size_t>((y * texture->width + x) * 4)];
    // The nearest texel is taken unfiltered, and its alpha byte is ignored so that the bean stays
    // opaque.
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
  }
};

Surface ReadSurface(const std::string& material) {
  auto m = engine::Material::Load("ModelSkinMat/" + material);
  if (!m) throw std::runtime_error("material ModelSkinMat/" + material + " cannot be loaded");
  Surface s;
  s.color = FromColor(m->color);
  s.gloss = m->gloss;
  s.stripes = m->stripes;
  s.stripeColor = FromColor(m->stripeColor);
  s.stripeWidth = m->stripeWidth;
  const float len = std::hypot(m->stripeDirection.x, m->stripeDirection.y);
  // A unit direction makes the distance along it come out in metres, so stripeWidth holds for any
  // direction: (3, 4) becomes (0.6, 0.8). A direction of almost no length keeps the default
  // diagonal rather than dividing by zero.
  if (len > 1e-6f) s.dirX = m->stripeDirection.x / len, s.dirY = m->stripeDirection.y / len;
  s.texture = m->texture;
  return s;
}

// The bean's surface colour at a point, with the light from the upper left.
Rgba ShadeBean(const Surface& s, float nx, float ny, float metreX, float metreY) {
  Rgba base = s.color;
  if (s.texture) {
    Rgba t = s.Sample(metreX * 1.2f, metreY * 1.2f);
    // The material colour tints the texture by multiplication, so white texels show the plain
    // material colour. At 1.2 repeats per metre the pattern starts again every 125 output pixels.
    base = {t.r * s.color.r, t.g * s.color.g, t.b * s.color.b, 1};
  }
  if (s.stripes) {
    // Object space has y up; the picture has y down.
    const float along = metreX * s.dirX - metreY * s.dirY;
    // floor keeps the bands even across zero, where a plain cast would make the middle one twice
    // as wide. With width 0.5, along = 0.2 is band 0 (base), 0.7 is band 1 (stripe) and -0.2 is
    // band -1 (stripe). The test is != 0 because -1 % 2 is -1 in C++. Stripes replace the texture
    // instead of mixing with it.
    if (static_cast<int>(std::floor(along / s.stripeWidth)) % 2 != 0) base = s.stripeColor;
  }
  // Treats the ellipse as a half sphere facing the viewer, so the depth of the normal follows from
  // nx and ny. The max guards the rim, where rounding could make the root's argument negative.
  const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
  const float lx = -0.45f, ly = -0.55f, lz = 0.7f;
  const float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
  // Sides turned away from the light keep 0.55 of their colour. The point facing the viewer has
  // diffuse 0.7 and gets 0.97.
  Rgba lit = Scale(base, 0.55f + 0.6f * diffuse);
  // Blinn highlight; shinier skins get a tighter, brighter spot.
  const float hx = lx, hy = ly, hz = lz + 1;
  // The half vector is the light plus the view direction (0, 0, 1). It is not unit length, so the
  // dot product below is divided by hl.
  const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
  // Gloss sets both the size and the strength of the spot: 0.35 gives an exponent of 29 and a peak
  // of 0.35, while 0 gives no highlight at all.
  const float highlight = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), 8 + 60 * s.gloss) * s.gloss;
  return Add(lit, highlight * 0.9f);
}

void BeanPreview(const std::string& material, const fs::path& out) {
  // Read before anything is drawn, so a material that fails to load throws without touching an
  // existing preview.
  const Surface s = ReadSurface(material);
  Canvas c(256, 256, 3);
  c.Ellipse(128, 128, 118, 118, Hex("#fff4d6", 0.9f));      // soft badge behind the bean
  c.Ellipse(128, 232, 70, 12, Rgba{0.2f, 0.2f, 0.3f, 0.25f});  // shadow
  const float pxPerMetre = 150.0f;
  auto part = [&](float cx, float cy, float rx, float ry) {
    c.Paint(cx - rx, cy - ry, cx + rx, cy + ry, [&](float x, float y, Rgba& o) {
      const float nx = (x - cx) / rx, ny = (y - cy) / ry;
      if (nx * nx + ny * ny > 1) return false;
      // The normal is local to each part, but the pattern position is measured from one shared
      // origin at (128, 40), so stripes and textures run on from ears to body. The bottom of the
      // body, y = 236, lies at 196 / 150 = 1.31 metres.
      o = ShadeBean(s, nx, ny, (x - 128) / pxPerMetre, (y - 40) / pxPerMetre);
      return true;
    });
  };
  // Ears go first because the body, whose top is at y = 60, has to cover their lower ends, which
  // reach down to 88.
  part(90, 62, 20, 26);   // ears
  part(166, 62, 20, 26);
  part(128, 148, 76, 88);  // body
  // Face: two big eyes with pupils and a glint.
  for (float side : {-1.0f, 1.0f}) {
    const float ex = 128 + side * 27;
    c.Ellipse(ex, 126, 19, 24, Hex("#ffffff"));
    // The offsets are not mirrored by side: both pupils sit 3 to the right of their eye's centre,
    // so the eyes look the same way.
    c.Ellipse(ex + 3, 130, 10, 14, Hex("#1e1e2a"));
    c.Ellipse(ex + 6, 124, 4, 5, Hex("#ffffff"));
  }
  c.Ellipse(128, 170, 12, 6, Hex("#1e1e2a", 0.8f));  // smile
  // Covers the upper part of the dark ellipse with skin colour and leaves a crescent, from y = 172
  // to 176 in the middle. It is one flat colour, taken from the pattern at the patch's own centre:
  // 167 - 40 = 127 pixels below the origin.
  c.Ellipse(128, 167, 13, 5, ShadeBean(s, 0, 0.1f, 0, 127 / pxPerMetre));
  c.WritePng(out);
}

// ------------------------------------------------------------------ level previews

void Sky(Canvas& c, float w, float h, Rgba top, Rgba bottom) {
  // Opaque over the whole picture, so it has to come before everything else in a scene.
  c.Paint(0, 0, w, h, [&](float, float y, Rgba& o) {
    o = Mix(top, bottom, y / h);
    return true;
  });
}

// x and y are the centre of the body and all offsets scale with r. The figure reaches from 1.3 r
// above y (ears) to 1.4 r below it (shadow); with r = 20 and y = 215 that is 189 to 243.
void Bean(Canvas& c, float x, float y, float r, Rgba col) {
  c.Ellipse(x, y + r * 1.15f, r * 0.9f, r * 0.25f, Rgba{0, 0, 0, 0.2f});
  c.Ellipse(x - r * 0.5f, y - r * 0.95f, r * 0.28f, r * 0.35f, col);
  c.Ellipse(x + r * 0.5f, y - r * 0.95f, r * 0.28f, r * 0.35f, col);
  c.Ellipse(x, y, r * 0.85f, r, col);
  c.Ellipse(x - r * 0.3f, y - r * 0.2f, r * 0.22f, r * 0.28f, Hex("#ffffff"));
  c.Ellipse(x + r * 0.3f, y - r * 0.2f, r * 0.22f, r * 0.28f, Hex("#ffffff"));
  c.Ellipse(x - r * 0.27f, y - r * 0.15f, r * 0.1f, r * 0.14f, Hex("#1e1e2a"));
  c.Ellipse(x + r * 0.33f, y - r * 0.15f, r * 0.1f, r * 0.14f, Hex("#1e1e2a"));
}

// A road in perspective from the bottom edge to a vanishing point, with striped kerbs.
void Course(Canvas& c, float w, float h, float horizon, Rgba floor, Rgba kerbA, Rgba kerbB) {
  const float vx = w * 0.5f;
  c.Polygon({{vx - 30, horizon}, {vx + 30, horizon}, {w * 0.95f, h}, {w * 0.05f, h}}, floor);
  for (int i = 0; i < 14; ++i) {
    // The power squeezes the strips together near the horizon to suggest distance. With a horizon
    // of 100 and a height of 270, the first is about 2.5 pixels high and the last about 19.
    const float t0 = std::pow(static_cast<float>(i) / 14.0f, 1.6f), t1 = std::pow(static_cast<float>(i + 1) / 14.0f, 1.6f);
    const float y0 = horizon + (h - horizon) * t0, y1 = horizon + (h - horizon) * t1;
    // Must follow the same line as the left edge of the floor polygon, from vx - 30 at the horizon
    // to 5% of the width at the bottom, or the kerb comes away from the road. The right kerb is
    // its mirror image, w - x, which works because vx is the middle.
    const float l0 = vx - 30 - (vx - 30 - w * 0.05f) * t0, l1 = vx - 30 - (vx - 30 - w * 0.05f) * t1;
    const float k0 = 6 + 30 * t0, k1 = 6 + 30 * t1;
    const Rgba kerb = i % 2 ? kerbA : kerbB;
    c.Polygon({{l0 - k0, y0}, {l0, y0}, {l1, y1}, {l1 - k1, y1}}, kerb);
    c.Polygon({{w - l0, y0}, {w - l0 + k0, y0}, {w - l1 + k1, y1}, {w - l1, y1}}, kerb);
  }
}

void RacePreview(const fs::path& out) {
  const float w = 480, h = 270;
  Canvas c(480, 270);
  Sky(c, w, h, Hex("#8fd3ff"), Hex("#fde9ff"));
  c.Ellipse(90, 60, 50, 18, Hex("#ffffff", 0.9f));
  c.Ellipse(380, 45, 60, 16, Hex("#ffffff", 0.9f));
  c.Rect(0, 120, w, h, Hex("#9be07a"));
  Course(c, w, h, 100, Hex("#f7f3ea"), Hex("#ff4d5e"), Hex("#ffffff"));
  // Goal arch far away.
  c.Rect(214, 70, 222, 104, Hex("#3d8bff"));
  c.Rect(258, 70, 266, 104, Hex("#3d8bff"));
  c.Rect(210, 64, 270, 76, Hex("#ffd23f"));
  // A sweeping bar with warning stripes.
  for (int i = 0; i < 10; ++i) c.Polygon({{110.0f + 26 * i, 170}, {136.0f + 26 * i, 164}, {136.0f + 26 * i, 176}, {110.0f + 26 * i, 182}}, i % 2 ? Hex("#2b2b2b") : Hex("#ffd23f"));
  // The bar spans x = 110 to 370, so its hub sits at 240 and is drawn after it to lie on top.
  c.Ellipse(240, 172, 12, 12, Hex("#8e5bd6"));
  Bean(c, 190, 215, 20, Hex("#3d8bff"));
  Bean(c, 270, 140, 12, Hex("#ff8fc8"));
  Bean(c, 300, 205, 17, Hex("#7ed957"));
  c.WritePng(out);
}

void HexoPreview(const fs::path& out) {
  const float w = 480, h = 270;
  Canvas c(480, 270);
  Sky(c, w, h, Hex("#ffc6a8"), Hex("#b9a8ff"));
  const std::array<const char*, 4> tiles = {"#ffd23f", "#ff8fc8", "#5fe0c0", "#3d8bff"};
  // Flat-topped hexagons tile with columns 1.5 r apart, odd columns half a row down;
  // the floors are seen from above at a slant, so heights are squashed.
  const float r = 21.0f, squash = 0.45f, rowStep = 1.732f * r * squash;
  // Lowest floor first, so that higher ones overlap it: baseY is 206 for floor 2, then 134, then
  // 62.
  for (int floor = 2; floor >= 0; --floor) {
    const float baseY = 62.0f + 72.0f * static_cast<float>(floor);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 12; ++col) {
        // A fixed rule instead of random numbers gives the same holes on each run; for example
        // floor 0, row 0, column 10 gives 30 % 13 = 4 and is left out.
        if ((floor * 7 + row * 5 + col * 3) % 13 == 4) continue;  // a tile that already fell
        const float cx = 68.0f + 1.5f * r * static_cast<float>(col);
        const float cy = baseY + rowStep * static_cast<float>(row) + (col % 2 ? rowStep * 0.5f : 0.0f);
        std::vector<std::array<float, 2>> hex;
        for (int k = 0; k < 6; ++k) {
          const float a = 3.14159265f / 3.0f * static_cast<float>(k);
          // Corners are pulled in by 1.5 while the spacing still uses the full r, which leaves a
          // thin gap between neighbouring tiles.
          hex.push_back({cx + (r - 1.5f) * std::cos(a), cy + (r - 1.5f) * squash * std::sin(a)});
        }
        std::vector<std::array<float, 2>> side = hex;
        for (auto& p : side) p[1] += 7.0f;  // the tile's thickness
        // The shifted copy is drawn before the top face, so what remains visible of it is mainly
        // the strip below the tile.
        c.Polygon(side, Rgba{0.3f, 0.22f, 0.45f, 0.55f});
        c.Polygon(hex, Hex(tiles[static_cast<size_t>(floor + row * 2 + col) % tiles.size()]));
      }
  }
  Bean(c, 200, 60, 15, Hex("#3d8bff"));
  Bean(c, 300, 132, 14, Hex("#ff4d5e"));
  Bean(c, 140, 206, 14, Hex("#ffd23f"));
  c.WritePng(out);
}

void IcePreview(const fs::path& out) {
  const float w = 480, h = 270;
  Canvas c(480, 270);
  Sky(c, w, h, Hex("#b8e6ff"), Hex("#eef9ff"));
  // The mountains' feet reach y = 130 and the ice drawn next starts at 120, so it hides their base
  // line.
  c.Polygon({{0, 130}, {90, 70}, {170, 130}}, Hex("#ffffff"));
  c.Polygon({{300, 130}, {400, 60}, {480, 130}}, Hex("#ffffff"));
  c.Rect(0, 120, w, h, Hex("#d9f3ff"));
  Course(c, w, h, 100, Hex("#aee3ff"), Hex("#3d8bff"), Hex("#ffffff"));
  // Launchers on both sides and a fruit bomb in flight.
  c.Rect(40, 150, 80, 190, Hex("#8e5bd6"));
  c.Rect(400, 150, 440, 190, Hex("#8e5bd6"));
  c.Ellipse(170, 150, 14, 14, Hex("#ff4d5e"));
  c.Rect(168, 132, 172, 138, Hex("#2f8f3a"));
  c.Ellipse(330, 175, 11, 11, Hex("#ffffff"));
  Bean(c, 240, 210, 20, Hex("#3d8bff"));
  Bean(c, 290, 150, 12, Hex("#ff9a1f"));
  c.WritePng(out);
}

// Splits at each comma with no support for quoted cells, and skips blank lines. An empty cell
// after a final comma is not produced ("a,b," gives two cells), so rows can be shorter than the
// header.
std::vector<std::vector<std::string>> ReadCsv(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    // Files with Windows line ends would otherwise keep the \r in the last cell, and a heading
    // there would not match its name in main's column lookup.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) f.push_back(cell);
    rows.push_back(f);
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: previews ASSET_ROOT\n");
    return 2;
  }
  const fs::path root = argv[1];
  // Has to come before the first ReadSurface, which gives the material loader a path without the
  // root.
  engine::Resources::SetRoot(root);
  try {
    const fs::path tex = root / "ModelSkinMat" / "Textures";
    // The textures are written before the skins are rendered, because materials that name them are
    // loaded further down.
    DotsTexture(tex / "Dots_Mint.png", Hex("#5fe0c0"), Hex("#ffffff"), false);
    DotsTexture(tex / "Dots_Grape.png", Hex("#8e5bd6"), Hex("#ff8fc8"), false);
    DotsTexture(tex / "Dots_Midnight.png", Hex("#24305e"), Hex("#ffd23f"), true);
    RainbowTexture(tex / "Rainbow.png");

    auto rows = ReadCsv(root / "GameConfig" / "Skins.csv");
    // A reference into rows that the col lambda uses too, so rows must not be changed while either
    // is in use. An empty file makes at(0) throw, which ends in the catch below.
    const auto& header = rows.at(0);
    auto col = [&](const char* name) {
      auto it = std::find(header.begin(), header.end(), name);
      if (it == header.end()) throw std::runtime_error(std::string("Skins.csv has no column ") + name);
      return static_cast<size_t>(it - header.begin());
    };
    const size_t res = col("ResName"), icon = col("IconName");
    // Starts at 1 to pass over the header. A row too short for either column throws from at() and
    // ends the run; the pictures written up to then stay on disk.
    for (size_t i = 1; i < rows.size(); ++i) BeanPreview(rows[i].at(res), root / "ModelPreview" / (rows[i].at(icon) + ".png"));

    RacePreview(root / "Sprite" / "scene_00.png");
    HexoPreview(root / "Sprite" / "scene_01.png");
    IcePreview(root / "Sprite" / "scene_02.png");
  } catch (const std::exception& e) {
    // Failures thrown as exceptions by the drawing, reading and writing code above end here with
    // exit code 1, while wrong usage returns 2.
    std::fprintf(stderr, "previews: %s\n", e.what());
    return 1;
  }
  return 0;
}
