#pragma once
// A persistent host for routines that must outlive a scene change (scene loads, the
// input stop, effect pools). One per run: the first to wake is kept and survives scene
// loads; any later one destroys its own object when it wakes.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Quillmarch {

class MonoSingleton final : public engine::Component {
 public:
  /// The host: an existing one among the loaded objects, or a new "MonoSingleton" object.
  static MonoSingleton& Instance();
  /// Runs a routine on the host; it goes on across scene changes.
  engine::RoutineId RunSync(engine::Routine routine);
  /// A copy of a live template object (the effect pools use it).
  engine::GameObject* InstantiateObject(const engine::GameObject& original);
  /// Runs `action` at once.
  void Run(const std::function<void()>& action) { action(); }

  void Awake() override;

  /// Forgets the instance (tests).
  static void Reset() { m_Instance = nullptr; }

 private:
  static inline engine::Ref<MonoSingleton> m_Instance;
};

}  // namespace Quillmarch
