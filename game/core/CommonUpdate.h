#pragma once
// Per-scene per-frame dispatcher: objects register once and get OnUpdate(dt) every frame
// in registration order, with the frame's game-time step read once per frame.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Quillmarch {

class IUpdateable {
 public:
  virtual ~IUpdateable() = default;
  /// `dt`: seconds of game time this frame.
  virtual void OnUpdate(float dt) = 0;
};

class CommonUpdate final : public engine::Component {
 public:
  /// Appends `obj` unless it is already listed.
  void Register(IUpdateable* obj);
  /// Removes `obj` if listed.
  void Unregister(IUpdateable* obj);
  size_t Count() const { return m_UpdateList.size(); }

  void Update() override;

 private:
  // Weak handles: an object destroyed while still listed is skipped (and dropped), never called.
  std::vector<engine::Ref<IUpdateable>> m_UpdateList;
  bool m_Walking = false;
};

}  // namespace Quillmarch
