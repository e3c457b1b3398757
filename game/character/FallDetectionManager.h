#pragma once
// The level's fall monitor. Characters register their root transform; every frame the
// monitor looks at `objectsPerFrame` of them in round-robin order and, when one has
// dropped below the fall line (world y < -10), asks it once to come back through
// IResurrection (or destroys an object that cannot). A drop is handled once: the object
// has to be back at or above the line before a new drop is handled again.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Quillmarch::Character {

class FallDetectionManager : public engine::Component {
 public:
  /// World height below which (strictly) an object has fallen.
  static constexpr float kFallLine = -10.0f;

  /// Height checks per frame, whatever the number of characters.
  int objectsPerFrame = 10;
  /// Round-robin cursor into the registered list.
  int currentIndex = 0;

  /// Appends `obj` with its fall state cleared; a second registration changes nothing.
  void Register(engine::Transform& obj) { Register(&obj); }
  void Register(engine::Transform* obj);
  void Unregister(engine::Transform& obj) { Unregister(&obj); }
  void Unregister(engine::Transform* obj);
  /// Asks the object's IResurrection to revive it, or destroys the object when it has none.
  void HandleFall(engine::Transform& obj);

  size_t MonitoredCount() const { return m_Entries.size(); }
  /// True while `obj` is below the line and its fall has been handled.
  bool FallState(const engine::Transform* obj) const;

  /// The scene's monitor, or null (for characters whose scene reference was left empty).
  static FallDetectionManager* FindInScene();

  void Reflect(engine::FieldVisitor& v) override;
  void Update() override;

 private:
  // objectsToMonitor and objectFallStates side by side; an entry whose object is gone is dropped.
  struct Entry {
    engine::Ref<engine::Transform> transform;
    bool fallen = false;
  };
  void DropDead();
  std::vector<Entry> m_Entries;
};

}  // namespace Quillmarch::Character
