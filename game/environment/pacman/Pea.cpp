#include "game/environment/pacman/Pea.h"

#include <limits>

#include <fmt/format.h>

#include "engine/arch/EventBus.h"
#include "engine/core/Application.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/AudioType.h"
#include "game/core/Events.h"
#include "game/core/GameProj.h"
#include "game/core/PlayAudioCommand.h"
#include "game/environment/ParticleSystemPool.h"
#include "game/environment/pacman/RotatingManager.h"
#include "game/environment/pacman/VisibleMonitor.h"

namespace Quillmarch::Environment {

QM_REGISTER_COMPONENT(Pea);

void Pea::Reflect(engine::FieldVisitor& v) {
  v("count", count);
  v("destroyFX", destroyFX);
  v("rotationSpeed", rotationSpeed);
}

void Pea::Awake() {
  m_MR = GetComponentInChildren<engine::MeshRenderer>(true);
  m_RotatingManager = GetComponentInParent<RotatingManager>();
  m_VisibleMonitor = GetComponentInChildren<VisibleMonitor>(true);
  if (m_MR) m_ModelRest = m_MR->GetTransform().LocalRotation();
  ApplyMat();
}

void Pea::ApplyMat() {
  if (!m_MR) {
    engine::Log::Warning(fmt::format("Pea \"{}\": no mesh renderer on it or below it; it can be collected but is not seen", Name()));
    return;
  }
  // A missing material keeps the pea's own look (the loader says which file it missed).
  if (auto mat = engine::Material::Load(fmt::format(kMaterialFormat, count))) m_MR->SetMaterial(mat);
}

void Pea::Start() {
  if (m_VisibleMonitor) {
    // Renderers announce changes only, and one never seen never says it is unseen: a pea
    // that starts off screen would spin for ever. So it starts as its renderer stands.
    if (m_MR) m_IsVisible = m_MR->IsVisible();
    m_VisibleMonitor->onVisible = [this] { SetVisible(true); };
    m_VisibleMonitor->onInvisible = [this] { SetVisible(false); };
  }
  ListenToClock(m_IsVisible);
}

void Pea::OnDestroy() { ListenToClock(false); }

void Pea::SetVisible(bool visible) {
  m_IsVisible = visible;
  ListenToClock(visible);
}

void Pea::ListenToClock(bool listen) {
  // Only the peas on screen listen, so a tick of the clock reaches just the few drawn, not
  // every pea of the arena. One coming into view takes the shared angle at the next tick.
  if (listen == m_Listening || !m_RotatingManager || (listen && m_Eaten)) return;
  m_Listening = listen;
  if (listen)
    m_RotateRegistration = m_RotatingManager->currentRotation.Register([this](const float& v) { Rotate(v); });
  else
    m_RotateRegistration.UnRegister();
}

namespace {

// Every pea of a clock turns by the same angle at a tick: the turn is worked out once.
const engine::Quaternion& SpinAbout(float degrees) {
  static float last = std::numeric_limits<float>::quiet_NaN();
  static engine::Quaternion turn;
  if (!(degrees == last)) {
    last = degrees;
    turn = engine::Quaternion::Euler({0.0f, degrees, 0.0f});
  }
  return turn;
}

}  // namespace

void Pea::Rotate(float value) {
  if (!m_IsVisible || !m_MR) return;
  m_MR->GetTransform().SetLocalRotation(SpinAbout(value) * m_ModelRest);
}

void Pea::OnTriggerEnter(engine::Collider& other) {
  if (other.GetGameObject().Name() != "Player") return;
  engine::EventBus::Global().Send(PacMan_AddGameTriggerCountEvent(count));
  DamageTaking();
  Triggered();
}

void Pea::DamageTaking() {
  if (engine::Application::IsWeb()) return;
  GameProj::Interface().SendCommand(PlayAudioCommand("eat_pea", AudioType::Se));
  if (!destroyFX) return;
  engine::ParticleSystem* fx = ParticleSystemPool::GetParticleSystem(*destroyFX);
  if (!fx) return;
  fx->GetTransform().SetPosition(GetTransform().Position());
  fx->Play();
  ParticleSystemPool::ReturnParticleSystem(fx, fx->Duration());
}

void Pea::Triggered() {
  m_Eaten = true;
  GetGameObject().SetActive(false);
  ListenToClock(false);
}

}  // namespace Quillmarch::Environment
