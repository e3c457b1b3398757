#pragma once
// Making objects from a template file or from a live object. Component code that spawns
// things includes this rather than the scene loader.
#include <stdexcept>
#include <string>

namespace engine {

class GameObject;
class Transform;

/// A scene or template file that is missing or malformed; the message names the file
/// (and, for JSON syntax, the line) or the object and field.
class SceneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};


/// Builds the template at resource path `templatePath` ("UI/MatchPanelItem"; parsed once
/// and cached) under `parent`, or as a root of the active scene. Throws SceneFileError
/// when the file is missing or malformed.
GameObject* Instantiate(const std::string& templatePath, Transform* parent = nullptr);
/// Deep copy of a live object with its children and components (serialised fields;
/// references inside the copied tree point at the copies).
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

}  // namespace engine
