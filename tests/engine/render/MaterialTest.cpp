/*
 * Writes small JSON materials, pictures and a scene as assets, loads them back and checks the
 * parsed fields, the fallbacks and the log. A material file that is bad or absent gives null, a
 * picture that cannot be used leaves the material with the fallback texture, and a renderer whose
 * material is missing is given a white one. Warnings are read from a LogCapture, which has to
 * exist before the load whose messages it is to hold.
 */
#include <gtest/gtest.h>

#include "engine/io/LogCapture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/render/TextureLoader.h"
#include "support/EngineFixture.h"
#include "support/Fixtures.h"

using namespace engine;

namespace {

class MaterialTest : public qmtest::EngineTest {};

TEST_F(MaterialTest, ReadsEveryFieldAndSharesTheLoadedMaterial) {
  // The direction has length 2, so normalising gives (0, 1, 0); a unit vector here would pass even
  // if nothing normalised it.
  WriteAsset("Materials/Hazard.json", R"({ "color": "#ff0000", "mode": "unlit", "gloss": 0.8,
      "stripes": { "color": "#000000", "width": 0.25, "direction": [0, 2, 0] } })");
  MaterialPtr m = Material::Load("Materials/Hazard");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->color, Color(1, 0, 0, 1));
  EXPECT_EQ(m->mode, MaterialMode::Unlit);
  EXPECT_FLOAT_EQ(m->gloss, 0.8f);
  EXPECT_TRUE(m->stripes);
  EXPECT_FLOAT_EQ(m->stripeWidth, 0.25f);
  EXPECT_EQ(m->stripeDirection, Vector3(0, 1, 0)) << "directions are normalised";
  // Compares pointers, not fields: parsing the file again into an equal material would fail.
  EXPECT_EQ(Material::Load("Materials/Hazard"), m) << "cached";
}

TEST_F(MaterialTest, InlineColoursAreOpaqueOrTransparentByAlpha) {
  MaterialPtr solid = Material::Resolve("#00ff00");
  // Eight digits carry alpha in the last pair: 0x80 is 128 of 255, about 0.502. Six digits leave
  // alpha at 1.
  MaterialPtr glass = Material::Resolve("#00ff0080");
  ASSERT_TRUE(solid && glass);
  EXPECT_FALSE(solid->IsTransparent());
  EXPECT_TRUE(glass->IsTransparent());
  EXPECT_NEAR(glass->color.a, 128.0f / 255.0f, 1e-4f);
}

struct BadMaterial {
  const char* text;
  const char* expected;  // in the warning
};

TEST_F(MaterialTest, BadFilesWarnNamingFileAndFieldAndLoadNothing) {
  // A row's position is the digit in its file name, so a row inserted in the middle renumbers the
  // expected text of those after it. For the direction, 1e20 squared is 1e40, beyond the float
  // maximum of about 3.4e38.
  const BadMaterial cases[] = {
      {"{ \"color\": \"#ff00\" }", "Materials/Bad0.json: field \"color\""},
      {"{ \"mode\": \"shiny\" }", "Materials/Bad1.json: field \"mode\""},
      {"{ \"stripes\": { \"width\": -1 } }", "Materials/Bad2.json: field \"stripes.width\""},
      {"{ \"color\": \"#ffffff\", ", "Materials/Bad3.json: line 1: malformed JSON"},
      {"[1, 2]", "Materials/Bad4.json: a material must be a JSON object"},
      // Infinite once squared: passed the non-zero check before.
      {"{ \"stripes\": { \"direction\": [1e20, 1e20, 0] } }", "Materials/Bad5.json: field \"stripes.direction\""},
      {"{ \"gloss\": 1e300 }", "Materials/Bad6.json: field \"gloss\""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) WriteAsset("Materials/Bad" + std::to_string(i) + ".json", cases[i].text);
  for (size_t i = 0; i < std::size(cases); ++i) {
    LogCapture log;
    EXPECT_FALSE(Material::Load("Materials/Bad" + std::to_string(i))) << cases[i].text;
    // The last log line explains a failure; back() on an empty list would be undefined, hence the
    // test before it.
    EXPECT_TRUE(log.Contains(cases[i].expected)) << (log.Lines().empty() ? "no log line" : log.Lines().back());
  }
  LogCapture log;
  EXPECT_FALSE(Material::Load("Materials/Nowhere"));
  EXPECT_TRUE(log.Contains("material \"Materials/Nowhere\" not found"));
}

TEST_F(MaterialTest, APictureThatDoesNotDecodeKeepsTheMaterialWithAFallbackTexture) {
  WriteAsset("Textures/Broken.png", qmtest::Fixture("pictures/Truncated.png"));
  WriteAsset("Materials/Painted.json", R"({ "color": "#336699", "texture": "Textures/Broken" })");
  // No such picture is written, so this covers a missing file and Painted covers one that exists
  // but is cut short.
  WriteAsset("Materials/Unpainted.json", R"({ "color": "#336699", "texture": "Textures/Nowhere" })");
  for (const char* path : {"Materials/Painted", "Materials/Unpainted"}) {
    LogCapture log;
    MaterialPtr m = Material::Load(path);
    ASSERT_TRUE(m) << path << " was dropped: " << (log.Lines().empty() ? "" : log.Lines().back());
    EXPECT_EQ(m->color, Color::Hex(0x336699, 1.0f));
    EXPECT_EQ(m->texture, TextureLoader::Fallback()) << path;
    EXPECT_TRUE(log.Contains("Textures/")) << "the warning names the picture";
  }
}

TEST_F(MaterialTest, RendererLoadsItsListFromASceneAndFallsBackToWhite) {
  WriteAsset("Materials/Blue.json", R"({ "color": "#0000ff" })");
  WriteAsset("Scenes/Mats.json", R"({ "objects": [
      { "name": "A", "components": [ { "type": "MeshRenderer", "mesh": "Box", "materials": ["Materials/Blue", "#ff0000"] } ] },
      { "name": "B", "components": [ { "type": "SkinnedMeshRenderer", "mesh": "BeanBody", "materials": ["Materials/Missing"] } ] } ] })");
  // Opened before the load, because the warning about B's material comes while the scene is being
  // built.
  LogCapture log;
  Eng().Scenes().LoadSceneAsync("Mats");
  Step(2);
  auto* a = GameObject::Find("A")->GetComponent<MeshRenderer>();
  // The scene calls this component SkinnedMeshRenderer, yet it is found, and named in the warning,
  // as MeshRenderer.
  auto* b = GameObject::Find("B")->GetComponent<MeshRenderer>();
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->Materials().size(), 2u);
  EXPECT_EQ(a->SharedMaterial()->color, Color(0, 0, 1, 1));
  EXPECT_EQ(a->Materials()[1]->color, Color(1, 0, 0, 1));
  EXPECT_EQ(b->GetMesh()->Name(), "BeanBody");
  EXPECT_EQ(b->SharedMaterial()->color, Color::White());
  EXPECT_TRUE(log.Contains("object \"B\" (MeshRenderer): material \"Materials/Missing\" not available"));
  // Replaces the whole list, leaving one entry, and that first entry is what SharedMaterial
  // returns.
  b->SetMaterial(Material::Load("Materials/Blue"));
  ASSERT_EQ(b->Materials().size(), 1u);
  EXPECT_EQ(b->SharedMaterial()->color, Color(0, 0, 1, 1));
}

}  // namespace
