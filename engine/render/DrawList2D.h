#pragma once
// A list of screen-space triangles that the UI builds each frame and the renderer draws
// on top of the 3D scene. Positions are in window pixels, origin at the top-left, y down.
// Each command draws a range of indices with one texture (null = plain white) clipped to
// a rectangle. The list is cleared and refilled every frame; its buffers are reused.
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
  void Clear() {
    m_Vertices.clear();
    m_Indices.clear();
    m_Commands.clear();
  }
  /// Appends a quad (corners in order top-left, top-right, bottom-right, bottom-left).
  void AddQuad(const Vector2 p[4], const Vector2 uv[4], const Color& c, const TexturePtr& tex, const Rect& clip,
               bool alphaTexture = false) {
    uint32_t base = static_cast<uint32_t>(m_Vertices.size());
    for (int i = 0; i < 4; ++i) m_Vertices.push_back({p[i], uv[i], c});
    Begin(tex, clip, alphaTexture);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m_Indices.push_back(base + i);
    m_Commands.back().indexCount += 6;
  }
  /// Appends arbitrary triangles; `indices` are relative to the first vertex given.
  void AddTriangles(const Vertex2D* verts, size_t nv, const uint32_t* indices, size_t ni, const TexturePtr& tex,
                    const Rect& clip, bool alphaTexture = false) {
    uint32_t base = static_cast<uint32_t>(m_Vertices.size());
    m_Vertices.insert(m_Vertices.end(), verts, verts + nv);
    Begin(tex, clip, alphaTexture);
    for (size_t i = 0; i < ni; ++i) m_Indices.push_back(base + indices[i]);
    m_Commands.back().indexCount += static_cast<uint32_t>(ni);
  }

  const std::vector<Vertex2D>& Vertices() const { return m_Vertices; }
  const std::vector<uint32_t>& Indices() const { return m_Indices; }
  const std::vector<DrawCommand2D>& Commands() const { return m_Commands; }

 private:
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
