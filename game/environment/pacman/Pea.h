#pragma once
// A pea of the gold-rush arenas. The player collects it by touching it (bots walk
// through): its value goes to the level's trigger count, it bursts and goes away. Its
// look is the material "PeaLevel/level_<count>"; it spins with its group's clock, and
// only while on screen. Only what is drawn spins: a pea whose model sits on a child object
// keeps its trigger still, so the physics never re-places it.
#include "engine/arch/Unregistration.h"
#include "engine/math/Quaternion.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/environment/pacman/RotatingManager.h"
#include "game/environment/pacman/VisibleMonitor.h"

namespace Quillmarch::Environment {


class Pea final : public engine::Component {
 public:
  static constexpr const char* kMaterialFormat = "PeaLevel/level_{}";

  /// The pea's value; also selects its look.
  int count = 1;
  /// The burst shown when it is eaten (an inactive template object of the scene).
  engine::Ref<engine::ParticleSystem> destroyFX;
  /// Carried, not read: the group's clock sets the spin.
  float rotationSpeed = 50.0f;

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;

  bool IsVisible() const { return m_IsVisible; }
  /// Turns the pea's model to `value` degrees about the vertical (from the model's own
  /// resting turn, so a coin stood on edge stays on edge), when it is on screen.
  void Rotate(float value);
  /// The eat effect: sound and burst (none in a browser build).
  void DamageTaking();
  /// Removal: the pea goes inactive and leaves its clock.
  void Triggered();

 private:
  void ApplyMat();
  void SetVisible(bool visible);
  /// Registers with the group's clock, or leaves it.
  void ListenToClock(bool listen);

  engine::Ref<engine::MeshRenderer> m_MR;
  engine::Ref<RotatingManager> m_RotatingManager;
  engine::Ref<VisibleMonitor> m_VisibleMonitor;
  engine::Unregistration m_RotateRegistration;
  engine::Quaternion m_ModelRest;
  bool m_IsVisible = true;
  bool m_Listening = false;
  bool m_Eaten = false;
};

}  // namespace Quillmarch::Environment
