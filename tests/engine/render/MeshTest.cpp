/*
 * Checks the built-in meshes by name: their extents, the winding and normals of their triangles,
 * and the simplified shape each one casts shadows with. A table drives one parameterised test per
 * primitive, while the plain tests cover shadow shapes, the bean's parts and the name registry.
 * Winding ties the two halves together: front faces have a cross product pointing into the solid,
 * and a shadow shape must keep that sense.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/io/LogCapture.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {

// The name serves both as the key for Mesh::Get and as the test's suffix, so it must be unique and
// made of characters GoogleTest accepts in test names.
struct MeshCase {
  const char* name;
  Vector3 size;  // expected extent of the bounds
  Vector3 center;
};

// Sizes are what level authors rely on when they scale primitives.
const MeshCase kCases[] = {
    {"Box", {1, 1, 1}, {0, 0, 0}},        {"RoundedBox", {1, 1, 1}, {0, 0, 0}},  {"Sphere", {1, 1, 1}, {0, 0, 0}},
    {"Capsule", {1, 2, 1}, {0, 0, 0}},    {"Cylinder", {1, 2, 1}, {0, 0, 0}},    {"Hexagon", {1, 1, 0.866f}, {0, 0, 0}},
    {"Plane", {10, 0, 10}, {0, 0, 0}},    {"Quad", {1, 1, 0}, {0, 0, 0}},        {"BeanBody", {1, 1.5f, 1}, {0, 0.75f, 0}},
    // the sphere's top 45 degrees: 0.5 sin 45 round, from 0.5 cos 45 up to its pole
    {"Dome", {0.7071f, 0.1464f, 0.7071f}, {0, 0.4268f, 0}},
};

// GoogleTest finds this by argument-dependent lookup and prints the mesh name instead of the
// struct's raw bytes.
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class BuiltInMesh : public ::testing::TestWithParam<MeshCase> {};

TEST_P(BuiltInMesh, HasItsDocumentedSizeAndWellFormedTriangles) {
  const MeshCase& c = GetParam();
  MeshPtr mesh = Mesh::Get(c.name);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh, Mesh::Get(c.name)) << "meshes are made once and shared";
  const Bounds& b = mesh->LocalBounds();
  Vector3 size = b.max - b.min;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(size[k], c.size[k], 0.02f) << c.name << " axis " << k;
    EXPECT_NEAR(b.Center()[k], c.center[k], 0.02f) << c.name << " axis " << k;
  }
  const auto& v = mesh->Vertices();
  const auto& idx = mesh->Indices();
  // The loop below reads three indices at a time, so a stray one would take it past the end. An
  // empty list would pass the final count as 0 == 0.
  ASSERT_EQ(idx.size() % 3, 0u);
  ASSERT_FALSE(idx.empty());
  int agree = 0, triangles = 0;
  for (size_t i = 0; i < idx.size(); i += 3) {
    ASSERT_LT(idx[i], v.size());
    ASSERT_LT(idx[i + 1], v.size());
    ASSERT_LT(idx[i + 2], v.size());
    const Vector3 &a = v[idx[i]].position, &p1 = v[idx[i + 1]].position, &p2 = v[idx[i + 2]].position;
    Vector3 cross = Vector3::Cross(p1 - a, p2 - a);
    // The cross product's length is twice the triangle's area; below 1e-7 its direction is mostly
    // rounding error, so the triangle enters neither count.
    if (cross.SqrMagnitude() < 1e-14f) continue;  // degenerate at poles
    ++triangles;
    // Only the sign of the dot product matters, so the sum stays unnormalised. With three normals
    // of (0, 0, 1) and a cross product of (0, 0, -1) the result is -3, which agrees; exactly 0
    // does not.
    Vector3 n = v[idx[i]].normal + v[idx[i + 1]].normal + v[idx[i + 2]].normal;
    // Front faces wind so that the cross product points into the surface (see Mesh.cpp).
    if (Vector3::Dot(cross, n) < 0) ++agree;
  }
  EXPECT_EQ(agree, triangles) << c.name << ": every triangle must face the way its normals point";
  for (const MeshVertex& mv : v) EXPECT_NEAR(mv.normal.Magnitude(), 1.0f, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Meshes, BuiltInMesh, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MeshCase>& i) { return std::string(i.param.name); });

// Six times the signed volume a triangle list encloses, in the mesh's winding.
template <typename PositionOf>
float SignedVolume6(const std::vector<uint32_t>& idx, PositionOf pos) {
  // Each triangle forms a tetrahedron with the origin, and its triple product is six times that
  // signed volume. For a closed surface the parts outside the solid cancel wherever the origin
  // lies. A box of volume 1 comes to about -6 here, as front faces wind inwards.
  float sum = 0;
  for (size_t i = 0; i + 2 < idx.size(); i += 3)
    sum += Vector3::Dot(pos(idx[i]), Vector3::Cross(pos(idx[i + 1]), pos(idx[i + 2])));
  return sum;
}

TEST(MeshTest, ShadowShapesAreWeldedClosedWhereTheSolidIsAndWoundLikeTheMesh) {
  struct Case {
    const char* name;
    bool closed;
  };
  const Case cases[] = {{"Box", true},      {"RoundedBox", true}, {"Sphere", true},   {"Capsule", true},
                        {"Cylinder", true}, {"Hexagon", true},    {"BeanBody", true}, {"BeanEars", true},
                        {"Dome", true},     {"Plane", false},     {"Quad", false}};
  for (const Case& c : cases) {
    MeshPtr mesh = Mesh::Get(c.name);
    ASSERT_TRUE(mesh) << c.name;
    const ShadowShape& s = mesh->Shadow();
    EXPECT_EQ(s.closed, c.closed) << c.name;
    ASSERT_FALSE(s.indices.empty()) << c.name;
    EXPECT_LE(s.indices.size(), mesh->Indices().size()) << c.name;
    EXPECT_LE(s.positions.size(), mesh->Vertices().size()) << c.name;
    // Checked before SignedVolume6 uses these indices to read positions.
    for (uint32_t k : s.indices) ASSERT_LT(k, s.positions.size()) << c.name;
    // Plane and Quad enclose nothing, so the ratio below would divide by about zero.
    if (!c.closed) continue;
    // Back faces are culled when it casts, so it must wind the way the mesh does and
    // stand in for about the same solid.
    float fine = SignedVolume6(mesh->Indices(), [&](uint32_t k) { return mesh->Vertices()[k].position; });
    float coarse = SignedVolume6(s.indices, [&](uint32_t k) { return s.positions[k]; });
    // The ratio also tests winding: the same solid wound the other way would give about -1.
    EXPECT_NEAR(coarse / fine, 1.0f, 0.12f) << c.name;
  }
  const ShadowShape& box = Mesh::Get("Box")->Shadow();
  // Welding by position leaves the 8 corners; 6 faces of 2 triangles with 3 indices each make 36.
  EXPECT_EQ(box.positions.size(), 8u);
  EXPECT_EQ(box.indices.size(), 36u);
}

TEST(MeshTest, ShadowShapeOfARegisteredMeshDropsCollapsedAndOutOfRangeTriangles) {
  std::vector<MeshVertex> v(4);
  v[1].position = {1, 0, 0};
  v[2].position = {0, 1, 0};
  v[3].position = {1e-7f, 0, 0};  // the same corner as v[0]
  // The first triangle survives. In the second, corner 3 welds onto corner 0, giving 0, 0, 1,
  // which has no area. The third refers to vertex 9 of 4. The one left has open edges, so the
  // shape is not closed.
  Mesh mesh("TestSliver", v, {0, 1, 2, 0, 3, 1, 0, 1, 9});
  EXPECT_EQ(mesh.Shadow().positions.size(), 3u);
  EXPECT_EQ(mesh.Shadow().indices, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_FALSE(mesh.Shadow().closed);
}

TEST(MeshTest, BeanPartsSitOnTheBody) {
  // The bounds are compared without any transform, so the three meshes must be modelled in the
  // same local space.
  MeshPtr body = Mesh::Get("BeanBody"), ears = Mesh::Get("BeanEars"), eyes = Mesh::Get("BeanEyes");
  ASSERT_TRUE(body && ears && eyes);
  // Ears on top, eyes on the front (+z) at face height, both within the body's width.
  EXPECT_GT(ears->LocalBounds().max.y, body->LocalBounds().max.y);
  EXPECT_LT(ears->LocalBounds().min.y, body->LocalBounds().max.y) << "ears must touch the head";
  EXPECT_GT(eyes->LocalBounds().max.z, body->LocalBounds().max.z - 0.05f);
  EXPECT_GT(eyes->LocalBounds().Center().y, 0.8f);
  EXPECT_LT(eyes->LocalBounds().Center().y, 1.3f);
  bool dark = false, light = false;
  // The red channel alone is enough to tell black from white.
  for (const MeshVertex& v : eyes->Vertices()) {
    dark |= v.color[0] < 60;
    light |= v.color[0] > 240;
  }
  EXPECT_TRUE(dark && light) << "eyes carry white and black pupils in their vertex colours";
}

TEST(MeshTest, UnknownNamesWarnAndRegisteredOnesAreFound) {
  LogCapture log;
  EXPECT_FALSE(Mesh::Get("Dodecahedron"));
  EXPECT_TRUE(log.Contains("mesh \"Dodecahedron\" is unknown"));
  auto custom = std::make_shared<const Mesh>("TestTriangle", std::vector<MeshVertex>(3), std::vector<uint32_t>{0, 1, 2});
  EXPECT_TRUE(Mesh::Register(custom));
  // The registry hands back the very object that was registered, not a copy.
  EXPECT_EQ(Mesh::Get("TestTriangle"), custom);
  EXPECT_FALSE(Mesh::Register(std::make_shared<const Mesh>("Box", std::vector<MeshVertex>(), std::vector<uint32_t>())));
}

}  // namespace
