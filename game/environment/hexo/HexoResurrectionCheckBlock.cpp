/*
 * Offers one revival at a time when a collider enters the trigger. CheckResurrection disarms it,
 * picks a spot through TryGetAlivePos and hooks a listener to the panel; the listener, directly or
 * after the video, ends in Agree, which sends the command and arms the trigger again.
 * playerIsTriggered and m_Offer together decide whether a late press or callback still counts.
 */
#include "game/environment/hexo/HexoResurrectionCheckBlock.h"

#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/NeoColliderCheck.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "game/environment/hexo/HexoLevelController.h"
#include "game/services/Constant.h"
#include "game/ui/GameUI.h"
#include "game/ui/ResurrectionPanel.h"

namespace Quillmarch::Environment::Hexo {

QM_REGISTER_COMPONENT(HexoResurrectionCheckBlock);

void HexoResurrectionCheckBlock::Reflect(engine::FieldVisitor& v) { v("hexoLevels", hexoLevels); }

void HexoResurrectionCheckBlock::Start() {
  colliderCheck = GetComponent<NeoColliderCheck>();
  if (!colliderCheck) {
    engine::Log::Warning("HexoResurrectionCheckBlock \"" + Name() + "\": no NeoColliderCheck on its object; it offers nothing");
    return;
  }
  colliderCheck->onEnter.AddListener([this](engine::Collider& c) { CheckResurrection(c); });
}

bool HexoResurrectionCheckBlock::TryGetAlivePos(engine::Vector3& position) const {
  for (const auto& level : hexoLevels) {
    if (!level) continue;
    std::vector<engine::Vector3> alive = level->GetAliveBlock();
    if (!alive.empty()) {
      position = alive.front();
      return true;
    }
  }
  position = engine::Vector3::Zero();
  return false;
}

void HexoResurrectionCheckBlock::CheckResurrection(engine::Collider&) {
  if (playerIsTriggered) return;
  engine::Vector3 position;
  const bool found = TryGetAlivePos(position);
  // Set before the result is looked at, so a search that finds nothing also uses up the trigger.
  playerIsTriggered = true;
  if (!found) return;
  UI::GameUI* ui = UI::GameUI::Instance();
  UI::ResurrectionPanel* panel = ui ? ui->ShowPanel<UI::ResurrectionPanel>() : nullptr;
  if (!panel) {
    engine::Log::Warning("HexoResurrectionCheckBlock \"" + Name() + "\": no revival panel to offer a spot on");
    return;
  }
  // After offer 1 is agreed and the player drops in again, this becomes 2; the old listener still
  // holds 1 and so does nothing on the next press.
  const uint64_t offer = ++m_Offer;
  engine::Ref<HexoResurrectionCheckBlock> self(this);
  // The panel outlives offers and keeps every listener it was given; a listener acts
  // only for its own trigger's open offer, so one press pays for one revival.
  panel->agreeEvent.AddListener([self, offer, position] {
    if (!self || !self->playerIsTriggered || self->m_Offer != offer) return;
    if (Constant* sdk = Constant::instance.Get())
      sdk->openVideo([self, offer, position] {
        if (self) self->Agree(offer, position);
      });
    else
      self->Agree(offer, position);
  });
}

void HexoResurrectionCheckBlock::Agree(uint64_t offer, engine::Vector3 position) {
  // Checked again because a video can pay later than the press: if two were started for one offer,
  // the first to pay clears playerIsTriggered and the second stops here.
  if (!playerIsTriggered || m_Offer != offer) return;
  GameProj::Interface().SendCommand(Character::PlayerResurrectionCommand(position));
  playerIsTriggered = false;
}

}  // namespace Quillmarch::Environment::Hexo
