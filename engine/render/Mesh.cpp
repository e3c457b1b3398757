#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace engine {

namespace {

// ---------------------------------------------------------------- building helpers
struct Builder {
  std::vector<MeshVertex> v;
  std::vector<uint32_t> i;
  uint8_t color[4] = {255, 255, 255, 255};

  uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
    MeshVertex mv;
    mv.position = p;
    mv.normal = n.Normalized();
    mv.uv = uv;
    for (int k = 0; k < 4; ++k) mv.color[k] = color[k];
    v.push_back(mv);
    return static_cast<uint32_t>(v.size() - 1);
  }
  // Front faces wind counter-clockwise on screen. In this left-handed world that means
  // cross(b - a, c - a) points into the surface, away from the viewer.
  void Tri(uint32_t a, uint32_t b, uint32_t c) { i.insert(i.end(), {a, b, c}); }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  void SetColor(uint32_t rgb) {
    color[0] = static_cast<uint8_t>(rgb >> 16);
    color[1] = static_cast<uint8_t>(rgb >> 8);
    color[2] = static_cast<uint8_t>(rgb);
  }
};

// A flat quad face around `center` with half-edges `right` and `up` and outward normal `n`.
void Face(Builder& b, Vector3 center, Vector3 right, Vector3 up, Vector3 n) {
  uint32_t a = b.Add(center - right - up, n, {0, 0});
  uint32_t c = b.Add(center + right - up, n, {1, 0});
  uint32_t d = b.Add(center + right + up, n, {1, 1});
  uint32_t e = b.Add(center - right + up, n, {0, 1});
  // Wind so that (c - a) x (d - a) points along n in a left-handed sense: check and flip.
  Vector3 cr = Vector3::Cross(b.v[c].position - b.v[a].position, b.v[d].position - b.v[a].position);
  if (Vector3::Dot(cr, n) < 0)
    b.Quad(a, c, d, e);
  else
    b.Quad(a, e, d, c);
}

void BuildBox(Builder& b) {
  const Vector3 X{0.5f, 0, 0}, Y{0, 0.5f, 0}, Z{0, 0, 0.5f};
  Face(b, X, Z, Y, {1, 0, 0});
  Face(b, -X, -Z, Y, {-1, 0, 0});
  Face(b, Y, X, Z, {0, 1, 0});
  Face(b, -Y, X, -Z, {0, -1, 0});
  Face(b, Z, -X, Y, {0, 0, 1});
  Face(b, -Z, X, Y, {0, 0, -1});
}

// Surface of revolution about +y (or about `axis` after `rot`): `profile(t)` gives
// (radius, height) for t in [0, 1] from the bottom pole to the top pole. Normals come
// from the profile's tangent, so smooth shapes shade smoothly.
void Revolve(Builder& b, const std::function<Vector2(float)>& profile, int rings, int segments, const Vector3& offset = {},
             const Vector3& scale = Vector3::One(), const Quaternion& rot = Quaternion::Identity()) {
  uint32_t base = static_cast<uint32_t>(b.v.size());
  for (int r = 0; r <= rings; ++r) {
    float t = static_cast<float>(r) / static_cast<float>(rings);
    Vector2 p = profile(t);
    float dt = 1e-3f;
    Vector2 p0 = profile(std::max(0.0f, t - dt));
    Vector2 p1 = profile(std::min(1.0f, t + dt));
    Vector2 tangent = (p1 - p0).Normalized();
    Vector2 n2{tangent.y, -tangent.x};  // outward in (r, y)
    if (r == 0) n2 = {0, -1};
    if (r == rings) n2 = {0, 1};
    for (int s = 0; s <= segments; ++s) {
      float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * Mathf::PI;
      float ca = std::cos(a), sa = std::sin(a);
      Vector3 pos{p.x * ca, p.y, p.x * sa};
      Vector3 nrm{n2.x * ca, n2.y, n2.x * sa};
      pos = rot * Vector3::Scale(pos, scale) + offset;
      nrm = rot * Vector3{nrm.x / scale.x, nrm.y / scale.y, nrm.z / scale.z};
      b.Add(pos, nrm, {static_cast<float>(s) / static_cast<float>(segments), t});
    }
  }
  uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t a = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
      uint32_t c = a + stride;
      b.Quad(a, a + 1, c + 1, c);
    }
}

Vector2 SphereProfile(float t, float radius) {
  float phi = (t - 0.5f) * Mathf::PI;
  return {radius * std::cos(phi), radius * std::sin(phi)};
}

// A capsule of total height h and radius r as one profile (hemisphere, side, hemisphere).
Vector2 CapsuleProfile(float t, float h, float r) {
  float side = h - 2 * r;
  float total = Mathf::PI * r + side;  // arc length of the profile
  float s = t * total;
  float quarter = Mathf::PI * r * 0.5f;
  if (s < quarter) {
    float phi = -Mathf::PI * 0.5f + s / r;
    return {r * std::cos(phi), -side * 0.5f + r * std::sin(phi)};
  }
  if (s < quarter + side) return {r, -side * 0.5f + (s - quarter)};
  float phi = (s - quarter - side) / r;
  return {r * std::cos(phi), side * 0.5f + r * std::sin(phi)};
}

void Disc(Builder& b, float y, float radius, int segments, bool up, int sides = 0) {
  Vector3 n{0, up ? 1.0f : -1.0f, 0};
  uint32_t c = b.Add({0, y, 0}, n, {0.5f, 0.5f});
  int count = sides > 0 ? sides : segments;
  uint32_t first = static_cast<uint32_t>(b.v.size());
  for (int s = 0; s <= count; ++s) {
    float a = static_cast<float>(s) / static_cast<float>(count) * 2.0f * Mathf::PI;
    b.Add({radius * std::cos(a), y, radius * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (int s = 0; s < count; ++s) {
    uint32_t a0 = first + static_cast<uint32_t>(s), a1 = a0 + 1;
    if (up)
      b.Tri(c, a0, a1);
    else
      b.Tri(c, a1, a0);
  }
}

// The top of the sphere of diameter 1 down to 45 degrees from its pole, and a flat base. A
// dune is such a cap standing a metre out of the floor: its rings are fine over the part
// above the ground, where the whole sphere's would show as a few flat bands.
void BuildDome(Builder& b, int rings, int segments) {
  constexpr float kFromPole = Mathf::PI * 0.25f;
  const float lowest = Mathf::PI * 0.5f - kFromPole;  // latitude of the base's rim
  const size_t first = b.v.size();
  Revolve(
      b, [&](float t) { return SphereProfile(0.5f + (lowest + t * (Mathf::PI * 0.5f - lowest)) / Mathf::PI, 0.5f); },
      rings, segments);
  // Its lowest ring is no pole: there the sphere's own normal, as on every other ring.
  for (size_t k = first; k <= first + static_cast<size_t>(segments); ++k) b.v[k].normal = b.v[k].position.Normalized();
  const Vector2 rim = SphereProfile(0.5f + lowest / Mathf::PI, 0.5f);
  Disc(b, rim.y, rim.x, segments, false);
}

// Side wall of a prism or cylinder; `sides` flat faces, or smooth when `smooth`.
void Wall(Builder& b, float y0, float y1, float radius, int sides, bool smooth) {
  for (int s = 0; s < sides; ++s) {
    float a0 = static_cast<float>(s) / static_cast<float>(sides) * 2.0f * Mathf::PI;
    float a1 = static_cast<float>(s + 1) / static_cast<float>(sides) * 2.0f * Mathf::PI;
    Vector3 p0{radius * std::cos(a0), 0, radius * std::sin(a0)}, p1{radius * std::cos(a1), 0, radius * std::sin(a1)};
    Vector3 n0 = smooth ? p0 : (p0 + p1), n1 = smooth ? p1 : (p0 + p1);
    float u0 = static_cast<float>(s) / static_cast<float>(sides), u1 = static_cast<float>(s + 1) / static_cast<float>(sides);
    uint32_t a = b.Add({p0.x, y0, p0.z}, n0, {u0, 0});
    uint32_t c = b.Add({p1.x, y0, p1.z}, n1, {u1, 0});
    uint32_t d = b.Add({p1.x, y1, p1.z}, n1, {u1, 1});
    uint32_t e = b.Add({p0.x, y1, p0.z}, n0, {u0, 1});
    b.Quad(a, c, d, e);
  }
}

// A box with rounded edges: a cube with a grid per face, each point pushed onto the
// surface of the inner box inflated by `radius`. The grid lines crowd into the rounded
// bands and leave the flat middle as one quad, so the shape stays cheap to draw.
void BuildRoundedBox(Builder& b, float radius) {
  const float inner = 0.5f - radius;
  const float grid[] = {-0.5f, -0.5f + radius * 0.3f, -0.5f + radius, 0.5f - radius, 0.5f - radius * 0.3f, 0.5f};
  const int n = static_cast<int>(std::size(grid)) - 1;
  auto faceGrid = [&](Vector3 normal, Vector3 u, Vector3 w) {
    uint32_t base = static_cast<uint32_t>(b.v.size());
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        float fu = grid[i];
        float fw = grid[j];
        Vector3 p = normal * 0.5f + u * fu + w * fw;
        Vector3 c{Mathf::Clamp(p.x, -inner, inner), Mathf::Clamp(p.y, -inner, inner), Mathf::Clamp(p.z, -inner, inner)};
        Vector3 d = (p - c).Normalized();
        if (d.SqrMagnitude() < 0.5f) d = normal;
        b.Add(c + d * radius, d, {fu + 0.5f, fw + 0.5f});
      }
    uint32_t stride = static_cast<uint32_t>(n + 1);
    bool flip = Vector3::Dot(Vector3::Cross(u, w), normal) > 0;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        uint32_t a = base + static_cast<uint32_t>(j) * stride + static_cast<uint32_t>(i);
        if (flip)
          b.Quad(a, a + stride, a + stride + 1, a + 1);
        else
          b.Quad(a, a + 1, a + stride + 1, a + stride);
      }
  };
  // Edge points of a face land on the same positions as those of its neighbours, so
  // the seams close; normals agree there as well.
  faceGrid({1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  faceGrid({-1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  faceGrid({0, 1, 0}, {1, 0, 0}, {0, 0, 1});
  faceGrid({0, -1, 0}, {1, 0, 0}, {0, 0, -1});
  faceGrid({0, 0, 1}, {-1, 0, 0}, {0, 1, 0});
  faceGrid({0, 0, -1}, {1, 0, 0}, {0, 1, 0});
}

// The bean: a rounded body, a little wider at the hips than at the head.
Vector2 BeanProfile(float t) {
  float phi = (t - 0.5f) * Mathf::PI;  // -90..90 degrees
  float s = std::sin(phi), c = std::cos(phi);
  float radius = 0.5f * std::pow(std::max(c, 0.0f), 0.85f) * (1.0f - 0.07f * s);
  return {radius, 0.75f + 0.75f * s};
}

constexpr float kEyeHeight = 1.02f;
constexpr float kEyeSpacing = 0.17f;

void BuildBeanEyes(Builder& b) {
  for (float side : {-1.0f, 1.0f}) {
    float bodyR = BeanProfile(0.5f + std::asin((kEyeHeight - 0.75f) / 0.75f) / Mathf::PI).x;
    float x = side * kEyeSpacing;
    float z = std::sqrt(std::max(0.0f, bodyR * bodyR - x * x)) - 0.015f;
    Quaternion turn = Quaternion::Euler(-90.0f, side * 12.0f, 0);  // profile axis +y -> +z, toed out a little
    b.SetColor(0xffffff);
    Revolve(b, [](float t) { return SphereProfile(t, 1.0f); }, 8, 14, {x, kEyeHeight, z}, {0.11f, 0.05f, 0.15f}, turn);
    b.SetColor(0x1d1b2a);
    Revolve(b, [](float t) { return SphereProfile(t, 1.0f); }, 6, 12, {x + side * 0.008f, kEyeHeight - 0.02f, z + 0.035f},
            {0.065f, 0.03f, 0.095f}, turn);
    b.SetColor(0xffffff);
    Revolve(b, [](float t) { return SphereProfile(t, 1.0f); }, 4, 6, {x + 0.02f, kEyeHeight + 0.025f, z + 0.06f},
            {0.022f, 0.01f, 0.026f}, turn);
  }
  b.SetColor(0xffffff);
}

void BuildBeanEars(Builder& b, int rings, int segments) {
  for (float side : {-1.0f, 1.0f}) {
    Quaternion tilt = Quaternion::Euler(0, 0, -side * 22.0f);
    Revolve(b, [](float t) { return SphereProfile(t, 1.0f); }, rings, segments, {side * 0.25f, 1.43f, -0.02f}, {0.13f, 0.22f, 0.1f},
            tilt);
  }
}

// Coarse is the shape a built-in casts into the shadow map: the round ones at half their
// rings and segments, a rounded box as a plain box, the others as they are.
Builder Build(std::string_view name, bool coarse = false) {
  Builder b;
  const int d = coarse ? 2 : 1;
  if (name == "Box" || (name == "RoundedBox" && coarse)) {
    BuildBox(b);
  } else if (name == "RoundedBox") {
    BuildRoundedBox(b, 0.12f);
  } else if (name == "Sphere") {
    Revolve(b, [](float t) { return SphereProfile(t, 0.5f); }, 16 / d, 24 / d);
  } else if (name == "Dome") {
    BuildDome(b, 12 / d, 48 / d);
  } else if (name == "Capsule") {
    Revolve(b, [](float t) { return CapsuleProfile(t, 2.0f, 0.5f); }, 20 / d, 24 / d);
  } else if (name == "Cylinder") {
    Wall(b, -1.0f, 1.0f, 0.5f, 24 / d, true);
    Disc(b, 1.0f, 0.5f, 24 / d, true);
    Disc(b, -1.0f, 0.5f, 24 / d, false);
  } else if (name == "Hexagon") {
    Wall(b, -0.5f, 0.5f, 0.5f, 6, false);
    Disc(b, 0.5f, 0.5f, 6, true, 6);
    Disc(b, -0.5f, 0.5f, 6, false, 6);
  } else if (name == "Plane") {
    Face(b, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
  } else if (name == "Quad") {
    Face(b, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  } else if (name == "BeanBody") {
    Revolve(b, BeanProfile, 22 / d, 28 / d);
  } else if (name == "BeanEars") {
    // halved, the small ears would lose a sixth of their volume
    if (coarse) BuildBeanEars(b, 6, 10);
    else BuildBeanEars(b, 8, 12);
  } else if (name == "BeanEyes") {
    BuildBeanEyes(b);
  }
  return b;
}

constexpr std::string_view kBuiltIn[] = {"Box",   "RoundedBox", "Sphere",   "Dome",     "Capsule", "Cylinder",
                                         "Hexagon", "Plane",    "Quad",     "BeanBody", "BeanEars", "BeanEyes"};

struct Registry {
  std::mutex mutex;
  std::map<std::string, MeshPtr, std::less<>> meshes;
};
Registry& Reg() {
  static Registry r;
  return r;
}

}  // namespace

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices, std::optional<ShadowShape> shadow)
    : m_Name(std::move(name)), m_Vertices(std::move(vertices)), m_Indices(std::move(indices)) {
  if (m_Vertices.empty()) return;
  m_Bounds = {m_Vertices[0].position, m_Vertices[0].position};
  for (auto& v : m_Vertices) m_Bounds.Encapsulate(v.position);
  m_Shadow = shadow ? std::move(*shadow) : ShadowShape::Weld(m_Vertices, m_Indices);
}

ShadowShape ShadowShape::Weld(const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices) {
  // Corners closer than 10 um are one point; the key is the position on that grid.
  ShadowShape out;
  std::map<std::array<int64_t, 3>, uint32_t> ids;
  std::vector<uint32_t> remap(vertices.size());
  for (size_t k = 0; k < vertices.size(); ++k) {
    const Vector3& p = vertices[k].position;
    std::array<int64_t, 3> key{std::llround(p.x * 1e5), std::llround(p.y * 1e5), std::llround(p.z * 1e5)};
    auto [it, added] = ids.emplace(key, static_cast<uint32_t>(out.positions.size()));
    if (added) out.positions.push_back(p);
    remap[k] = it->second;
  }
  std::map<std::pair<uint32_t, uint32_t>, int> edges;  // undirected edge -> triangles using it
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    if (indices[t] >= vertices.size() || indices[t + 1] >= vertices.size() || indices[t + 2] >= vertices.size()) continue;
    uint32_t a = remap[indices[t]], b = remap[indices[t + 1]], c = remap[indices[t + 2]];
    if (a == b || b == c || a == c) continue;  // a pole or a seam collapsed it
    out.indices.insert(out.indices.end(), {a, b, c});
    for (auto [u, v] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) ++edges[{std::min(u, v), std::max(u, v)}];
  }
  out.closed = !edges.empty() && std::all_of(edges.begin(), edges.end(), [](const auto& e) { return e.second == 2; });
  return out;
}

bool Mesh::IsBuiltIn(std::string_view name) {
  for (auto n : kBuiltIn)
    if (n == name) return true;
  return false;
}

MeshPtr Mesh::Get(std::string_view name) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  if (auto it = r.meshes.find(name); it != r.meshes.end()) return it->second;
  if (!IsBuiltIn(name)) {
    Log::Warning(fmt::format("mesh \"{}\" is unknown (built in: Box, RoundedBox, Sphere, Dome, Capsule, Cylinder, Hexagon, Plane, Quad, BeanBody, BeanEars, BeanEyes)", name));
    return nullptr;
  }
  Builder b = Build(name);
  Builder coarse = Build(name, true);
  auto mesh = std::make_shared<const Mesh>(std::string(name), std::move(b.v), std::move(b.i), ShadowShape::Weld(coarse.v, coarse.i));
  r.meshes.emplace(std::string(name), mesh);
  return mesh;
}

bool Mesh::Register(MeshPtr mesh) {
  if (!mesh) return false;
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  if (IsBuiltIn(mesh->Name()) || r.meshes.count(mesh->Name())) {
    Log::Warning(fmt::format("mesh \"{}\" already exists; the new one was not registered", mesh->Name()));
    return false;
  }
  r.meshes.emplace(mesh->Name(), std::move(mesh));
  return true;
}

}  // namespace engine
