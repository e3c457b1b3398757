#pragma once
// Builds objects from JSON scene and template files, and clones live objects. Callers
// that only spawn objects include engine/scene/Instantiate.h; those that read the JSON
// values returned here include nlohmann/json.hpp themselves.
//
// An object node:
//   { "name": "Door", "tag": "Obstacle", "layer": "Wall", "active": true,
//     "transform": { "position": [0,1,0], "rotation": [0,90,0], "scale": [1,1,1] },
//     "components": [ { "type": "Rigidbody", "mass": 2, "target": { "ref": "Door/Hinge" } } ],
//     "children": [ ... ] }
// A node may instead stand for a template: { "template": "UI/MatchPanelItem", "name": ...,
// "transform": ..., "active": ..., "set": { "Child/Path": { "ComponentType": { field: value } } } }.
// References point at objects of the same file by path: in a scene the first name is a
// root object's; in a template the path starts below the template's root ("" is the root).
// Rotations are Euler angles in degrees, or four numbers for a quaternion.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Instantiate.h"
#include "nlohmann/json_fwd.hpp"

namespace engine {

class GameObject;
class Scene;
class Transform;
class Component;

class SceneLoader {
 public:
  /// Reads and parses a JSON file; throws SceneFileError naming the file and line.
  static nlohmann::json ParseFile(const std::filesystem::path& file, const std::string& displayName);
  /// The JSON of "Scenes/<name>" and the file it came from; throws SceneFileError.
  static nlohmann::json LoadSceneJson(const std::string& name, std::string* fileOut = nullptr);
  /// The same, shared: a scene loaded again (the next race, a restart) whose file reads
  /// byte for byte as it did last time is not parsed again.
  static std::shared_ptr<const nlohmann::json> LoadSceneShared(const std::string& name, std::string* fileOut = nullptr);
  /// Names of the scene files under "Scenes/" of the resource root, sorted; what
  /// LoadSceneJson can find.
  static std::vector<std::string> SceneNames();
  /// Creates the scene's objects (inactive) and then wakes them.
  static void BuildScene(Scene& scene, const nlohmann::json& content, const std::string& file);

  /// Instantiates the template at resource path `path` (parsed once and cached).
  static GameObject* InstantiateTemplate(const std::string& path, Transform* parent = nullptr);
  /// Drops cached templates (tests, hot reload).
  static void ClearTemplateCache();

  /// Deep copy of a live object with its children and components (serialised fields;
  /// references inside the copied tree point at the copies).
  static GameObject* Clone(const GameObject& original, Transform* parent = nullptr);
  /// Writes a component's serialised fields (tools and tests).
  static nlohmann::json SaveFields(Component& c);
  /// Reads fields into a component; references are not resolved. Throws SceneFileError.
  static void LoadFields(Component& c, const nlohmann::json& fields, const std::string& where);
};

}  // namespace engine
