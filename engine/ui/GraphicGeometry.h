#pragma once
// What a graphic added to the draw list last time, and the values it was built from, so
// that the UI module can reuse the triangles while none of those values change. The key
// is a row of words compared bit for bit: every value a graphic's look depends on is
// written into it (its rectangle, its place on the screen, its clip and opacity, and the
// graphic's own settings), so an equal key means equal triangles.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/DrawList2D.h"

namespace engine {

class GeometryKey {
 public:
  void Clear() { m_Words.clear(); }
  void Add(uint32_t w) { m_Words.push_back(w); }
  void Add(int v) { Add(static_cast<uint32_t>(v)); }
  void Add(bool v) { Add(v ? 1u : 0u); }
  void Add(float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    Add(w);
  }
  void Add(uint64_t v) {
    Add(static_cast<uint32_t>(v));
    Add(static_cast<uint32_t>(v >> 32));
  }
  void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
  void Add(Vector2 v) {
    Add(v.x);
    Add(v.y);
  }
  void Add(const Color& c) {
    Add(c.r);
    Add(c.g);
    Add(c.b);
    Add(c.a);
  }
  void Add(const Rect& r) {
    Add(r.x);
    Add(r.y);
    Add(r.width);
    Add(r.height);
  }
  bool operator==(const GeometryKey& o) const { return m_Words == o.m_Words; }
  void Swap(GeometryKey& o) { m_Words.swap(o.m_Words); }

 private:
  std::vector<uint32_t> m_Words;
};

struct GraphicGeometry {
  /// A run of triangles with one texture, clip and kind, as the draw list batches them.
  struct Run {
    TexturePtr texture;
    Rect clip;
    bool alphaTexture = false;
    uint32_t indexCount = 0;
  };
  bool valid = false;
  GeometryKey key;
  std::vector<Vertex2D> vertices;
  std::vector<uint32_t> indices;  // relative to the first vertex
  std::vector<Run> runs;

  /// Keeps what `list` gained since `from`.
  void Capture(const DrawList2D& list, const DrawList2D::Mark& from) {
    const auto& v = list.Vertices();
    const auto& ix = list.Indices();
    const auto& cmds = list.Commands();
    vertices.assign(v.begin() + static_cast<std::ptrdiff_t>(from.vertices), v.end());
    indices.resize(ix.size() - from.indices);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = ix[from.indices + i] - static_cast<uint32_t>(from.vertices);
    size_t used = 0;
    auto put = [&](const DrawCommand2D& c, uint32_t count) {
      if (count == 0) return;
      if (used < runs.size()) {
        runs[used] = {c.texture, c.clip, c.alphaTexture, count};
      } else {
        runs.push_back({c.texture, c.clip, c.alphaTexture, count});
      }
      ++used;
    };
    if (from.commands > 0) put(cmds[from.commands - 1], cmds[from.commands - 1].indexCount - from.lastCount);
    for (size_t c = from.commands; c < cmds.size(); ++c) put(cmds[c], cmds[c].indexCount);
    runs.resize(used);
  }
  /// Adds the kept triangles to `list`, exactly as building them again would.
  void AppendTo(DrawList2D& list) const {
    if (vertices.empty()) return;
    uint32_t base = list.AddVertices(vertices.data(), vertices.size());
    const uint32_t* at = indices.data();
    for (const Run& r : runs) {
      list.AddIndices(at, r.indexCount, base, r.texture, r.clip, r.alphaTexture);
      at += r.indexCount;
    }
  }
};

}  // namespace engine
