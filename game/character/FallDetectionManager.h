#pragma once
// The level's fall monitor, as far as characters need it: they register their root
// transform when they wake. (The watching itself belongs to the fall-detection work.)
#include <map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Quillmarch::Character {

class FallDetectionManager : public engine::Component {
 public:
  int objectsPerFrame = 10;
  std::vector<engine::Ref<engine::Transform>> objectsToMonitor;
  std::map<engine::Transform*, bool> objectFallStates;
  int currentIndex = 0;

  /// Appends `obj` unless it is already registered.
  void Register(engine::Transform& obj);
  void Unregister(engine::Transform& obj);

  void Reflect(engine::FieldVisitor& v) override { v("objectsPerFrame", objectsPerFrame); }
};

}  // namespace Quillmarch::Character
