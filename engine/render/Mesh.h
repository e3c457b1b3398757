#pragma once
// Triangle meshes made in code: primitives and the bean character's parts. Meshes are
// named, made once on first request, shared and never changed afterwards, so the GL
// back end uploads each one once.
//
// Built-in names (object space, metres; +y up, +z forward):
//   Box, RoundedBox     1 x 1 x 1 centred (RoundedBox: 0.12 corner radius)
//   Sphere              diameter 1
//   Dome                the top of the Sphere down to 45 degrees from its pole, shut by a
//                       flat base: a mound standing out of the ground, finely ringed
//   Capsule, Cylinder   height 2, diameter 1, centred
//   Plane               10 x 10 in x/z, facing +y
//   Quad                1 x 1 in x/y, facing -z (towards a camera looking along +z)
//   Hexagon             hexagon prism: 1 across corners (corners on +-x), 1 tall, centred
//   BeanBody            the character's body, 1.5 tall, 1 wide, origin at its feet
//   BeanEars            both ears, placed for BeanBody's origin
//   BeanEyes            both eyes (white, black pupil, highlight in vertex colours),
//                       placed for BeanBody's origin on its +z side
//
// Every mesh also carries the shape it casts into the sun's shadow map: positions only,
// welded (a box's 24 corners become 8), with collapsed triangles dropped. The round
// built-ins cast from a coarser version of themselves, whose outline differs from the
// fine one by less than a shadow-map texel at the usual distances, and a rounded box
// casts as a plain box.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"

namespace engine {

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
  uint8_t color[4] = {255, 255, 255, 255};  // multiplies the material colour
};

class Mesh;
using MeshPtr = std::shared_ptr<const Mesh>;

struct ShadowShape {
  std::vector<Vector3> positions;
  std::vector<uint32_t> indices;
  /// Every edge is shared by exactly two triangles: the nearest surface along any ray
  /// from the sun faces the sun, so back faces can be skipped. Open shapes (a plane, a
  /// quad) cast from both sides.
  bool closed = false;

  static ShadowShape Weld(const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices);
};

class Mesh {
 public:
  /// Without a shadow shape the mesh casts from itself, welded.
  Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
       std::optional<ShadowShape> shadow = std::nullopt);

  /// The named mesh (built-in, or registered), or null with a warning naming it.
  static MeshPtr Get(std::string_view name);
  /// Adds a mesh made elsewhere (a tool, a level generator) under its name; replaces none.
  static bool Register(MeshPtr mesh);
  static bool IsBuiltIn(std::string_view name);

  const std::string& Name() const { return m_Name; }
  const std::vector<MeshVertex>& Vertices() const { return m_Vertices; }
  const std::vector<uint32_t>& Indices() const { return m_Indices; }
  /// Object-space bounds.
  const Bounds& LocalBounds() const { return m_Bounds; }
  /// What the mesh casts into the shadow map.
  const ShadowShape& Shadow() const { return m_Shadow; }

 private:
  std::string m_Name;
  std::vector<MeshVertex> m_Vertices;
  std::vector<uint32_t> m_Indices;
  Bounds m_Bounds;
  ShadowShape m_Shadow;
};

}  // namespace engine
