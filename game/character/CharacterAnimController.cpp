/*
 * Forwards named boolean parameters to animators, one on the component's own object in the first
 * class and two on child objects in the second. Awake looks the animators up once and later calls
 * go through the stored references. With no animator behind a reference, a set does nothing and a
 * get reads false.
 */
#include "game/character/CharacterAnimController.h"

#include "engine/anim/Animator.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace Quillmarch::Character {

QM_REGISTER_COMPONENT(CharacterAnimController);
QM_REGISTER_COMPONENT(Old_CharacterAnimController);

void CharacterAnimController::Awake() { m_Anim = GetComponent<engine::Animator>(); }

void CharacterAnimController::SetBool(std::string_view animName, bool value) {
  if (animName.empty()) return;
  if (auto* a = m_Anim.Get()) a->SetBool(animName, value);
}

bool CharacterAnimController::GetBool(std::string_view animName) const {
  auto* a = m_Anim.Get();
  return a && a->GetBool(animName);
}

namespace {
// A missing child gives null just as a child without an animator does, so the caller's reference
// simply stays empty.
engine::Animator* ChildAnimator(engine::Transform& self, const char* path) {
  engine::Transform* t = self.Find(path);
  return t ? t->GetGameObject().GetComponent<engine::Animator>() : nullptr;
}
}  // namespace

void Old_CharacterAnimController::Awake() {
  bodyAnim = ChildAnimator(GetTransform(), "Body");
  earsAnim = ChildAnimator(GetTransform(), "Ears");
}

void Old_CharacterAnimController::SetBool(std::string_view animName, bool value) {
  if (animName.empty()) return;
  if (auto* a = bodyAnim.Get()) a->SetBool(animName, value);
  if (auto* a = earsAnim.Get()) a->SetBool(animName, value);
}

// Asks the body alone, since SetBool gives both animators the same value.
bool Old_CharacterAnimController::GetBool(std::string_view animName) const {
  auto* a = bodyAnim.Get();
  return a && a->GetBool(animName);
}

}  // namespace Quillmarch::Character
