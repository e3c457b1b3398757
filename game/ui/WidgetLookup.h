#pragma once
// Panels find their widgets by child path when they wake. A panel wakes before its
// children, so a widget that a child's StyledImage would add is added here already
// (and then styled by it); the lookup names the panel and the path when a child is missing.
#include <string>

#include "engine/io/Log.h"
#include "engine/scene/GameObject.h"

namespace Quillmarch::UI {

class WidgetLookup {
 public:
  /// The component T at `path` below `root`, added when the child has none; null with a
  /// warning naming both when there is no such child.
  template <class T>
  static T* Ensure(engine::Component& root, const std::string& path) {
    engine::Transform* child = root.GetTransform().Find(path);
    if (!child) {
      engine::Log::Warning(root.Name() + ": the template has no child \"" + path + "\"");
      return nullptr;
    }
    T* t = child->GetGameObject().template GetComponent<T>();
    return t ? t : child->GetGameObject().template AddComponent<T>();
  }
};

}  // namespace Quillmarch::UI
