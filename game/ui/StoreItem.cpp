/*
 * Shows one skin in one of three states and acts on a touch according to the same state. SetData
 * stores the skin and UpdateItem derives the visible parts from PlayerModel; a touch runs
 * BtnClickEvent, which sends commands, and then UpdateItem again. Bind must come before either, so
 * each entry point that needs the widgets calls it.
 */
#include "game/ui/StoreItem.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameProj.h"
#include "game/core/LogKit.h"
#include "game/core/PlayerModel.h"
#include "game/core/ReplaceModelCommand.h"
#include "game/core/TaskProgressCommand.h"
#include "game/core/UnlockModelCommand.h"
#include "game/services/Constant.h"
#include "game/ui/GameUI.h"
#include "game/ui/GetMoneyPanel.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(StoreItem);

namespace {
engine::GameObject* Child(engine::Component& c, const char* path) {
  engine::Transform* t = c.GetTransform().Find(path);
  return t ? &t->GetGameObject() : nullptr;
}
}  // namespace

void StoreItem::Awake() { Bind(); }

// A row made under a screen that is still waking is filled before it wakes itself.
void StoreItem::Bind() {
  // Awake, SetData and UpdateItem all come here in no fixed order. The flag lets the first do the
  // work and keeps the click listener from being added twice, which would run each touch twice.
  if (m_Bound) return;
  m_Bound = true;
  m_PlayerModel = &GameProj::Interface().GetModel<PlayerModel>();
  m_ItemBtn = GetComponent<engine::Button>();
  if (!m_ItemBtn) m_ItemBtn = GetGameObject().AddComponent<engine::Button>();
  m_BuyView = Child(*this, "BuyView");
  m_PriceText = WidgetLookup::Ensure<engine::Text>(*this, "BuyView/Price/PriceText");
  m_ActiveView = Child(*this, "ActiveView");
  m_WornView = Child(*this, "WornView");
  m_Icon = WidgetLookup::Ensure<engine::Image>(*this, "StoreIcon");
  m_ItemBtn->OnClick().AddListener([this] {
    BtnClickEvent();
    UpdateItem();
  });
}

void StoreItem::SetData(const ModelItem& data) {
  Bind();
  m_Data = data;
  UpdateItem();
}

void StoreItem::UpdateItem() {
  Bind();
  if (m_Icon) m_Icon->SetSprite("ModelPreview/" + m_Data.iconName);
  const bool owned = m_PlayerModel->Owns(m_Data.uuid);
  // A price of -1 marks a skin unlocked by video. Ownership is tested first, so an owned skin
  // shows neither badge nor price whatever its price says: unowned at 80 shows "80", unowned at -1
  // shows the badge.
  const bool video = !owned && m_Data.price == -1;
  const bool priced = !owned && !video;
  if (m_BuyView) m_BuyView->SetActive(priced);
  if (m_PriceText) {
    m_PriceText->GetGameObject().SetActive(priced);
    if (priced) m_PriceText->SetText(std::to_string(m_Data.price));
  }
  if (m_ActiveView) m_ActiveView->SetActive(video);
  // Wearing needs both tests: the current skin's id alone does not bring up the mark on a skin
  // that is not owned.
  if (m_WornView) m_WornView->SetActive(owned && m_PlayerModel->currentModel.Value() == m_Data.uuid);
}

void StoreItem::BtnClickEvent() {
  auto& proj = GameProj::Interface();
  if (m_PlayerModel->Owns(m_Data.uuid)) {
    LogKit::LogInfo("Here", 0);
    proj.SendCommand(ReplaceModelCommand(m_Data.uuid));
    return;
  }
  if (m_Data.price == -1) {
    LogKit::LogInfo("Open Video To Unlock", 0);
    if (!Constant::instance) return;
    // The callback may run after this row has been replaced, so it takes a copy of the id and
    // fetches the project anew instead of capturing `this`.
    const std::string uuid = m_Data.uuid;
    Constant::instance->openVideo([uuid] {
      auto& p = GameProj::Interface();
      p.SendCommand(TaskProgressCommand("LookAds"));
      // A second reward report for the same video must not add a second copy.
      if (!p.GetModel<PlayerModel>().Owns(uuid)) p.SendCommand(UnlockModelCommand(uuid, 0));
    });
    return;
  }
  // An exact balance is enough: 80 stars for a price of 80 leaves 0 and buys, while 50 leaves -30
  // and opens the money panel instead.
  if (m_PlayerModel->starCount.Value() - m_Data.price < 0) {
    LogKit::LogInfo("Open Video To Get Star", 0);
    if (GameUI* ui = GameUI::Instance()) ui->ShowPanel<GetMoneyPanel>();
    return;
  }
  // Unlock first, then wear. A change to the owned list makes StorePanel replace its rows, this
  // one included, but the old row is destroyed only at the end of the frame, so m_Data can still
  // be read for the second command.
  proj.SendCommand(UnlockModelCommand(m_Data.uuid, m_Data.price));
  proj.SendCommand(ReplaceModelCommand(m_Data.uuid));
}

// These report each view's own active flag, not whether its parents are visible, and a missing
// view counts as not shown.
bool StoreItem::PriceShown() const { return m_BuyView && m_BuyView->ActiveSelf(); }
bool StoreItem::BadgeShown() const { return m_ActiveView && m_ActiveView->ActiveSelf(); }
bool StoreItem::WornShown() const { return m_WornView && m_WornView->ActiveSelf(); }
std::string StoreItem::PriceText() const { return m_PriceText ? m_PriceText->GetText() : ""; }
std::string StoreItem::Icon() const { return m_Icon ? m_Icon->Sprite() : ""; }

}  // namespace Quillmarch::UI
