#pragma once
// A list of screen-space triangles that the UI builds and the renderer draws
// on top of the 3D scene. Positions are in window pixels, origin at the top-left, y down.
// Each command draws a range of indices with one texture (null = plain white) clipped to
// a rectangle. The UI keeps the list from frame to frame and rewrites only what changed;
// every change gives the list a new revision, so the renderer uploads it only then.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/TextureData.h"

namespace engine {

struct Vertex2D {
  Vector2 position;  // window pixels
  Vector2 uv;
  Color color;  // multiplies the texture; alpha is straight (not premultiplied)
};

struct DrawCommand2D {
  TexturePtr texture;  // null: white
  Rect clip;           // window pixels; width or height <= 0 means no clipping
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  bool alphaTexture = false;  // the texture's alpha channel is coverage (text atlases)
};

class DrawList2D {
 public:
  /// A place in the list to come back to: its sizes and the last command's index count.
  struct Mark {
    size_t vertices = 0, indices = 0, commands = 0;
    uint32_t lastCount = 0;
  };

  void Clear() {
    m_Vertices.clear();
    m_Indices.clear();
    m_Commands.clear();
    Touch();
  }
  /// Changes with every change of the content; no two lists (or states) share one.
  uint64_t Revision() const { return m_Revision; }
  Mark Here() const {
    return {m_Vertices.size(), m_Indices.size(), m_Commands.size(), m_Commands.empty() ? 0u : m_Commands.back().indexCount};
  }
  /// Drops everything added after `mark` was taken.
  void TruncateTo(const Mark& mark) {
    m_Vertices.resize(mark.vertices);
    m_Indices.resize(mark.indices);
    m_Commands.resize(mark.commands);
    if (!m_Commands.empty()) m_Commands.back().indexCount = mark.lastCount;
    Touch();
  }
  /// Appends vertices alone; returns the index of the first, for AddIndices.
  uint32_t AddVertices(const Vertex2D* verts, size_t n) {
    uint32_t base = static_cast<uint32_t>(m_Vertices.size());
    m_Vertices.insert(m_Vertices.end(), verts, verts + n);
    Touch();
    return base;
  }
  /// Appends triangles over vertices already added; `indices` are relative to `base`.
  void AddIndices(const uint32_t* indices, size_t n, uint32_t base, const TexturePtr& tex, const Rect& clip, bool alphaTexture) {
    Begin(tex, clip, alphaTexture);
    for (size_t i = 0; i < n; ++i) m_Indices.push_back(base + indices[i]);
    m_Commands.back().indexCount += static_cast<uint32_t>(n);
    Touch();
  }
  /// Appends a quad (corners in order top-left, top-right, bottom-right, bottom-left).
  void AddQuad(const Vector2 p[4], const Vector2 uv[4], const Color& c, const TexturePtr& tex, const Rect& clip,
               bool alphaTexture = false) {
    uint32_t base = static_cast<uint32_t>(m_Vertices.size());
    for (int i = 0; i < 4; ++i) m_Vertices.push_back({p[i], uv[i], c});
    Begin(tex, clip, alphaTexture);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m_Indices.push_back(base + i);
    m_Commands.back().indexCount += 6;
    Touch();
  }
  /// Appends arbitrary triangles; `indices` are relative to the first vertex given.
  void AddTriangles(const Vertex2D* verts, size_t nv, const uint32_t* indices, size_t ni, const TexturePtr& tex,
                    const Rect& clip, bool alphaTexture = false) {
    uint32_t base = static_cast<uint32_t>(m_Vertices.size());
    m_Vertices.insert(m_Vertices.end(), verts, verts + nv);
    Begin(tex, clip, alphaTexture);
    for (size_t i = 0; i < ni; ++i) m_Indices.push_back(base + indices[i]);
    m_Commands.back().indexCount += static_cast<uint32_t>(ni);
    Touch();
  }

  const std::vector<Vertex2D>& Vertices() const { return m_Vertices; }
  const std::vector<uint32_t>& Indices() const { return m_Indices; }
  const std::vector<DrawCommand2D>& Commands() const { return m_Commands; }

 private:
  void Touch() {
    static std::atomic<uint64_t> s_Revisions{0};
    m_Revision = s_Revisions.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  void Begin(const TexturePtr& tex, const Rect& clip, bool alphaTexture) {
    if (!m_Commands.empty()) {
      auto& last = m_Commands.back();
      if (last.texture == tex && last.clip == clip && last.alphaTexture == alphaTexture) return;  // batch
    }
    DrawCommand2D cmd;
    cmd.texture = tex;
    cmd.clip = clip;
    cmd.firstIndex = static_cast<uint32_t>(m_Indices.size());
    cmd.alphaTexture = alphaTexture;
    m_Commands.push_back(std::move(cmd));
  }

  std::vector<Vertex2D> m_Vertices;
  std::vector<uint32_t> m_Indices;
  std::vector<DrawCommand2D> m_Commands;
  uint64_t m_Revision = 0;
};

/// Where the UI puts its frame's 2D triangles and where the renderer finds them.
class Overlay2D {
 public:
  static DrawList2D& Current() {
    static DrawList2D list;
    return list;
  }
};

}  // namespace engine
