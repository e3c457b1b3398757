// Scene and template files: the input is read as a scene file and built into a scene of
// its own, then as a template file that a one-object scene refers to. SceneFileError is
// the expected answer to a bad file; anything else escaping, or a crash, is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "fuzz/FuzzSupport.h"
#include "nlohmann/json.hpp"

namespace {
engine::Engine* g_Engine = nullptr;

void Build(const std::string& sceneName) {
  std::string file;
  try {
    const nlohmann::json content = engine::SceneLoader::LoadSceneJson(sceneName, &file);
    engine::Scene scene("Fuzz");
    engine::SceneLoader::BuildScene(scene, content, file);
  } catch (const engine::SceneFileError&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qmfuzz::InitAssets();
  g_Engine = new engine::Engine();
  const std::string holder = R"({"objects": [{"template": "Fuzz/Template", "name": "Probe"}]})";
  qmfuzz::WriteAsset("Scenes/FuzzTemplateHolder.json", reinterpret_cast<const uint8_t*>(holder.data()), holder.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmfuzz::WriteAsset("Scenes/FuzzScene.json", data, size);
  Build("FuzzScene");
  qmfuzz::WriteAsset("Fuzz/Template.json", data, size);
  engine::SceneLoader::ClearTemplateCache();
  Build("FuzzTemplateHolder");
  // Objects that components made in the active scene while waking go with it.
  g_Engine->Scenes().UnloadAll();
  return 0;
}
