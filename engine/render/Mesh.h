#pragma once
// Triangle meshes made in code: primitives and the bean character's parts. Meshes are
// named, made once on first request, shared and never changed afterwards, so the GL
// back end uploads each one once.
//
// Built-in names (object space, metres; +y up, +z forward):
//   Box, RoundedBox     1 x 1 x 1 centred (RoundedBox: 0.12 corner radius)
//   Sphere              diameter 1
//   Capsule, Cylinder   height 2, diameter 1, centred
//   Plane               10 x 10 in x/z, facing +y
//   Quad                1 x 1 in x/y, facing -z (towards a camera looking along +z)
//   Hexagon             hexagon prism: 1 across corners (corners on +-x), 1 tall, centred
//   BeanBody            the character's body, 1.5 tall, 1 wide, origin at its feet
//   BeanEars            both ears, placed for BeanBody's origin
//   BeanEyes            both eyes (white, black pupil, highlight in vertex colours),
//                       placed for BeanBody's origin on its +z side
#include <cstdint>
#include <memory>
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

class Mesh {
 public:
  Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices);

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

 private:
  std::string m_Name;
  std::vector<MeshVertex> m_Vertices;
  std::vector<uint32_t> m_Indices;
  Bounds m_Bounds;
};

}  // namespace engine
