// Broken scene and template files: each is refused with a message naming the file, the
// object and the field, instead of crashing the loader or narrowing a value silently.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/JsonFile.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"
#include "support/Fixtures.h"

using namespace engine;

namespace {

class SceneFileFaultsTest : public qmtest::EngineTest {
 protected:
  // The message of the SceneFileError that loading `scene` throws ("" when it loads).
  std::string LoadError(const std::string& scene) {
    // Both the request and the frames sit inside the try, so a refusal counts whether it comes at
    // once or while the load is carried out. Any other exception type escapes and fails the test.
    try {
      Eng().Scenes().LoadSceneAsync(scene);
      Step(2);
    } catch (const SceneFileError& e) {
      return e.what();
    }
    return "";
  }
  static void ExpectAll(const std::string& message, const std::vector<std::string>& parts, const std::string& what) {
    // An empty message means that nothing was thrown. The ASSERT leaves this helper alone, so a
    // caller's loop still goes on to its remaining cases.
    ASSERT_FALSE(message.empty()) << what << " loaded";
    for (auto& p : parts) EXPECT_NE(message.find(p), std::string::npos) << what << ": \"" << p << "\" missing from: " << message;
  }
};

TEST_F(SceneFileFaultsTest, TemplateCyclesAreRefusedWithTheChain) {
  for (const char* t : {"Self", "PingA", "PingB"}) WriteAsset(std::string("Templates/") + t + ".json", qmtest::Fixture(std::string("templates/") + t + ".json"));
  // The scene enters the PingA and PingB cycle from outside, to show that scene loads are guarded
  // as well as direct Instantiate calls.
  WriteAsset("Scenes/Loop.json", R"({"objects":[{"name":"Start","children":[{"template":"Templates/PingA"}]}]})");
  struct Case {
    const char* templatePath;
    std::vector<std::string> parts;
  };
  // The chain starts at the template asked for and ends where it comes round again. Asked for
  // PingB it reads PingB, PingA, PingB, and the object named lies in PingA.json, the file that
  // leads back.
  for (const Case& c : {Case{"Templates/Self", {"Templates/Self -> Templates/Self", "contains itself"}},
                        Case{"Templates/PingA", {"Templates/PingA -> Templates/PingB -> Templates/PingA"}},
                        Case{"Templates/PingB", {"Templates/PingA.json/PingA", "Templates/PingB -> Templates/PingA -> Templates/PingB"}}}) {
    std::string message;
    try {
      Instantiate(c.templatePath);
    } catch (const SceneFileError& e) {
      message = e.what();
    }
    ExpectAll(message, c.parts, c.templatePath);
  }
  // Even though the load starts from Loop.json, the message must point at the object inside PingB
  // that closes the cycle.
  ExpectAll(LoadError("Loop"), {"Templates/PingB.json/PingB/Holder", "Templates/PingA -> Templates/PingB -> Templates/PingA"}, "Loop");
}

TEST_F(SceneFileFaultsTest, DeepNestingIsRefusedBeforeAnythingRecurses) {
  // A scene 50,000 objects deep, and a position that is a list 200,000 lists deep.
  std::string deep = R"({"objects":[)";
  // Each round opens an object and its list, and the next loop closes both, so the text is well
  // formed and only its depth can be refused. With the outer pair that makes 100,002 nested levels
  // of JSON.
  for (int i = 0; i < 50000; ++i) deep += R"({"name":"n","children":[)";
  for (int i = 0; i < 50000; ++i) deep += "]}";
  deep += "]}";
  WriteAsset("Scenes/DeepObjects.json", deep);
  WriteAsset("Scenes/DeepArray.json", R"({"objects":[{"name":"x","transform":{"position":)" + std::string(200000, '[') +
                                          std::string(200000, ']') + "}}]}");
  for (const char* scene : {"DeepObjects", "DeepArray"})
    ExpectAll(LoadError(scene), {std::string("Scenes/") + scene + ".json", "nested deeper than"}, scene);

  // Templates can only nest by including each other; the object depth is capped across them.
  std::string chain;
  // T0 includes T1 and so on up to T199, which includes T200. Each file is shallow and no template
  // repeats, so neither the depth of one file nor the cycle check can stop this; the 201 objects
  // in a line must trip the cap of 128.
  for (int i = 0; i < 200; ++i)
    WriteAsset("Chain/T" + std::to_string(i) + ".json",
               R"({"name":"T)" + std::to_string(i) + R"(","children":[{"template":"Chain/T)" + std::to_string(i + 1) + R"("}]})");
  // Ends the chain with a real file, so that a missing template cannot be the reason for the
  // refusal.
  WriteAsset("Chain/T200.json", R"({"name":"End"})");
  std::string message;
  try {
    Instantiate("Chain/T0");
  } catch (const SceneFileError& e) {
    message = e.what();
  }
  ExpectAll(message, {"nested deeper than 128 levels"}, "a chain of 200 templates");
}

TEST_F(SceneFileFaultsTest, WrongTypesAndRangesNameTheFileObjectAndField) {
  WriteAsset("Scenes/NumberName.json", qmtest::Fixture("scenes/NumberName.json"));
  WriteAsset("Scenes/WideLayer.json", qmtest::Fixture("scenes/WideLayer.json"));
  // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so it parses and
  // would turn infinite when narrowed.
  WriteAsset("Scenes/FarAway.json", R"({"objects":[{"name":"Box","transform":{"position":[1e39, 0, 0]}}]})");
  // 4294967296 is 2 to the 32nd and would wrap to 0 in 32 bits; the message must give the largest
  // value allowed instead.
  WriteAsset("Scenes/WideCount.json",
             R"({"objects":[{"name":"Grid","components":[{"type":"RectTransform"},{"type":"GridLayoutGroup","constraintCount":4294967296}]}]})");
  // 1e400 is too large even for a double, so the row below expects the file and the number's text
  // but no object path.
  WriteAsset("Scenes/HugeNumber.json", R"({"objects":[{"name":"Box","transform":{"scale":1e400}}]})");
  WriteAsset("Scenes/Empty.json", "  \n");
  WriteAsset("Scenes/NotJson.json", "scene: yes");
  // Well-formed JSON whose top level is a list, which has no place for the "objects" key.
  WriteAsset("Scenes/NoObjects.json", "[]");
  struct Case {
    const char* scene;
    std::vector<std::string> parts;
  };
  for (const Case& c : {Case{"NumberName", {"Scenes/NumberName.json/Start", "\"name\"", "a string", "5"}},
                        Case{"WideLayer", {"Scenes/WideLayer.json/Floor", "\"layer\"", "0 to 31", "4294967296"}},
                        Case{"FarAway", {"Scenes/FarAway.json/Box (Transform)", "\"position\"", "finite"}},
                        Case{"WideCount", {"Scenes/WideCount.json/Grid (GridLayoutGroup)", "\"constraintCount\"", "2147483647"}},
                        Case{"HugeNumber", {"Scenes/HugeNumber.json", "1e400"}},
                        Case{"Empty", {"Scenes/Empty.json", "empty"}},
                        Case{"NotJson", {"Scenes/NotJson.json", "line 1", "malformed"}},
                        Case{"NoObjects", {"Scenes/NoObjects.json", "\"objects\""}}})
    ExpectAll(LoadError(c.scene), c.parts, c.scene);
}

TEST_F(SceneFileFaultsTest, ASceneReadAgainKeepsItsParseOnlyWhileItsFileReadsTheSame) {
  // Loads of an unchanged file share one parse; any edit of the file, one of the same
  // length included, is read afresh, and a file broken since is refused, not served old.
  WriteAsset("Scenes/Kept.json", R"({"objects":[{"name":"Alpha"}]})");
  auto first = SceneLoader::LoadSceneShared("Kept");
  // Compares the handles and not the contents, so an equal but separate second parse would fail.
  EXPECT_EQ(SceneLoader::LoadSceneShared("Kept"), first) << "the same bytes: the same parse";
  // Alpha and Gamma are both five letters long, so a check of the file's size alone would miss
  // this edit.
  WriteAsset("Scenes/Kept.json", R"({"objects":[{"name":"Gamma"}]})");
  auto edited = SceneLoader::LoadSceneShared("Kept");
  EXPECT_NE(edited, first);
  EXPECT_EQ((*edited)["objects"][0]["name"], "Gamma");
  // The load through the scene manager must see the edit too, not just the direct call above.
  Eng().Scenes().LoadSceneAsync("Kept");
  Step(2);
  EXPECT_NE(GameObject::Find("Gamma"), nullptr);
  EXPECT_EQ(GameObject::Find("Alpha"), nullptr);
  // The closing brace of the outer object is left off, so the file no longer parses although a
  // good parse of it was held a moment ago.
  WriteAsset("Scenes/Kept.json", R"({"objects":[{"name":"Gamma"}])");
  ExpectAll(LoadError("Kept"), {"Scenes/Kept.json"}, "broken since");
  // This one parses again, so the refusal has to come from the check for the list.
  WriteAsset("Scenes/Kept.json", R"({"things":[]})");
  ExpectAll(LoadError("Kept"), {"Scenes/Kept.json", "\"objects\" list"}, "no objects");
}

TEST_F(SceneFileFaultsTest, SceneNamesComeFromTheFilesAndNeverLeaveTheFolder) {
  WriteAsset("Scenes/Beta.json", R"({"objects":[]})");
  WriteAsset("Scenes/Alpha.json", R"({"objects":[]})");
  WriteAsset("Scenes/notes.txt", "not a scene");
  // A loadable scene just outside the Scenes folder: if a name could climb out, the load would
  // succeed and ExpectAll would report it.
  WriteAsset("Secret.json", R"({"objects":[]})");
  // Beta was written first, so the list must come back sorted, with the extension cut off and the
  // text file left out.
  EXPECT_EQ(SceneLoader::SceneNames(), (std::vector<std::string>{"Alpha", "Beta"}));
  // The second name climbs out from its middle, which a check of the first characters alone would
  // let through.
  for (const char* name : {"../Secret", "Sub/../../Secret", "", ".."})
    ExpectAll(LoadError(name), {"is not a scene name"}, std::string("\"") + name + "\"");
}

}  // namespace
