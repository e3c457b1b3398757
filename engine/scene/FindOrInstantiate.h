#pragma once
// The scene's one manager of a kind (the panel manager, the sound player, a level's
// manager): the one remembered while it lives, else the first placed in the loaded
// scenes, else a fresh copy of its template.
#include <string>

#include "engine/scene/FindObjects.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Ref.h"

namespace engine {

/// `cached` while its target lives; else the first active T among the loaded scenes;
/// else the template at `templatePath` built as a root of the active scene and named
/// `name`. Whichever is found is remembered in `cached`. When the template is missing or
/// malformed, or has no T at its root (that copy is destroyed again), `onFailure` gets the
/// reason, null is returned, and the next call tries again.
template <class T, class OnFailure>
T* FindOrInstantiate(Ref<T>& cached, const std::string& templatePath, const std::string& name, OnFailure&& onFailure) {
  if (cached) return cached.Get();
  if (T* found = FindObjectOfType<T>()) {
    cached = found;
    return found;
  }
  GameObject* go = nullptr;
  try {
    go = Instantiate(templatePath);
  } catch (const SceneFileError& e) {
    onFailure(std::string(e.what()));
    return nullptr;
  }
  go->SetName(name);
  cached = go->GetComponent<T>();
  if (!cached) {
    Object::Destroy(go);
    onFailure("the template \"" + templatePath + "\" has no " + name + " component at its root");
  }
  return cached.Get();
}

}  // namespace engine
