#include "game/environment/hexo/HexoBlock.h"

#include "engine/arch/EventBus.h"
#include "engine/io/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/NeoColliderCheck.h"
#include "game/core/Events.h"
#include "game/core/LogKit.h"
#include "game/environment/hexo/HexoDestroyAnim.h"

namespace Quillmarch::Environment::Hexo {

QM_REGISTER_COMPONENT(HexoBlock);

void HexoBlock::Reflect(engine::FieldVisitor& v) {
  v("m_trapConfig", trapConfigPath);
  v("waitTime", waitTime);
  v("destroyBlockMat", destroyBlockMatName);
}

void HexoBlock::Awake() {
  if (!m_trapConfig && !trapConfigPath.empty()) m_trapConfig = FallTrapItem::Load(trapConfigPath);
  if (!destroyBlockMat && !destroyBlockMatName.empty()) destroyBlockMat = engine::Material::Resolve(destroyBlockMatName);
  // No kind (or an empty one) leaves a tile that falls at its first step.
  destroyCount = m_trapConfig ? static_cast<int>(m_trapConfig->trapMaterials.size()) : 0;
  m_ColliderCheck = GetComponentInChildren<NeoColliderCheck>(true);
  m_MR = GetComponentInChildren<engine::MeshRenderer>(true);
  m_Anim = GetComponentInChildren<HexoDestroyAnim>(true);
}

void HexoBlock::Start() {
  if (m_Anim && destroyBlockMat)
    if (engine::MeshRenderer* r = m_Anim->Renderer()) r->SetMaterial(destroyBlockMat);
  if (m_ColliderCheck) m_ColliderCheck->onEnter.AddListener([this](engine::Collider&) { UpdateTrap(); });
  else engine::Log::Warning("HexoBlock \"" + Name() + "\": no touch trigger (NeoColliderCheck); it never wears");
  // The fall's two routine frames are made now and held, unstarted, until the fall gives
  // them back to start the real ones in them: a tile falling in the middle of play
  // allocates nothing.
  m_FallFrame = Fall();
  if (m_Anim) m_AnimFrame = m_Anim->DoAnim(nullptr);
  // The material a renderer without one reads (made on first use) is made now, not by the
  // first fall looking at the face.
  if (m_MR) (void)m_MR->SharedMaterial();
}

void HexoBlock::UpdateTrap() {
  --destroyCount;
  if (destroyCount <= 0) {
    // A tile already falling counts the step but starts no second fall: the first one
    // always ends first (same wait, same animation) and removes the tile.
    if (!destroying) {
      m_FallFrame = {};
      StartCoroutine(Fall());
    }
    return;
  }
  if (m_MR && m_trapConfig) m_MR->SetMaterial(m_trapConfig->trapMaterials[static_cast<size_t>(destroyCount)]);
}

void HexoBlock::HideFace() {
  engine::MeshRenderer* face = m_MR.Get();
  if (!face) return;
  // The removal mesh starts from the look the face had, and flashes white from there.
  if (m_Anim)
    if (engine::MeshRenderer* r = m_Anim->Renderer(); r && r != face) {
      engine::Color look = face->SharedMaterial()->color * face->GetColor();
      look.a = 1.0f;
      r->SetColor(look);
    }
  engine::Color c = face->GetColor();
  c.a = 0.0f;
  face->SetColor(c);
  // An opaque material draws whatever the alpha; a face with no alpha is not drawn.
  if (!face->SharedMaterial()->IsTransparent()) face->SetEnabled(false);
}

engine::Routine HexoBlock::Fall() {
  destroying = true;
  co_await engine::WaitForSecondsRealtime(waitTime);
  LogKit::LogInfo("Fall Tile: Destroy", 0);
  HideFace();
  engine::GameObject* self = &GetGameObject();
  auto remove = [self] {
    engine::EventBus::Global().Send(NavEnvironmentChangeEvent{});
    engine::Object::Destroy(self);
  };
  m_AnimFrame = {};
  if (m_Anim) StartCoroutine(m_Anim->DoAnim(remove));
  else remove();
}

}  // namespace Quillmarch::Environment::Hexo
