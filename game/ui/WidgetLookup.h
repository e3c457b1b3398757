#pragma once
// Panels find their widgets by child path when they wake (a panel wakes before its
// children, whose components are already attached). A missing child is named with the
// panel; a child without the widget gets a plain one, so the panel still works.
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
