#include "game/ui/ConfigPanel.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ConfigModel.h"
#include "game/core/LocalizationManager.h"
#include "game/core/LocalizationText.h"
#include "game/core/LogKit.h"
#include "game/services/Constant.h"
#include "game/ui/GameUI.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(ConfigPanel);

namespace {
// Without toggle pictures the pill shows green for on and grey for off.
const engine::Color kOnTop{0.55f, 0.94f, 0.42f, 1.0f}, kOnBottom{0.15f, 0.64f, 0.27f, 1.0f};
const engine::Color kOffTop{0.93f, 0.94f, 0.96f, 1.0f}, kOffBottom{0.62f, 0.65f, 0.72f, 1.0f};
}  // namespace

void ConfigPanel::Reflect(engine::FieldVisitor& v) {
  v("m_OpenImage", m_OpenImage);
  v("m_CloseImage", m_CloseImage);
}

void ConfigPanel::Init() {
  m_ConfigModel = &GetModel<ConfigModel>();
  InitComponent();
  UpdateView();
  if (m_CloseBtn) m_CloseBtn->OnClick().AddListener([] { GameUI::Instance()->HidePanel<ConfigPanel>(); });
  if (auto* nav = GetComponent<engine::FocusNavigator>())
    nav->OnBack().AddListener([] { GameUI::Instance()->HidePanel<ConfigPanel>(); });
  if (m_BgmBtn)
    m_BgmBtn->OnClick().AddListener([this] {
      LogKit::LogInfo("Config Panel: Click Bgm Btn", 0);
      m_ConfigModel->bgmVolume.SetValue(m_ConfigModel->bgmVolume.Value() == 0.0f ? 1.0f : 0.0f);
      UpdateView();
    });
  if (m_SeBtn)
    m_SeBtn->OnClick().AddListener([this] {
      LogKit::LogInfo("Config Panel: Click SE Btn", 0);
      m_ConfigModel->seVolume.SetValue(m_ConfigModel->seVolume.Value() == 0.0f ? 1.0f : 0.0f);
      UpdateView();
    });
}

void ConfigPanel::InitComponent() {
  m_CloseBtn = WidgetLookup::Ensure<engine::Button>(*this, "Panel/Header/CloseBtn");
  m_BgmBtn = WidgetLookup::Ensure<engine::Button>(*this, "Panel/Content/Bgm/ToggleBtn");
  m_SeBtn = WidgetLookup::Ensure<engine::Button>(*this, "Panel/Content/Se/ToggleBtn");
}

void ConfigPanel::ShowPanel(Callback callback) {
  BasePanel::ShowPanel(std::move(callback));
  if (Constant::instance) Constant::instance->changeState(4);
}

void ConfigPanel::UpdateView() {
  ShowToggle(m_BgmBtn.Get(), m_ConfigModel->bgmVolume.Value());
  ShowToggle(m_SeBtn.Get(), m_ConfigModel->seVolume.Value());
}

void ConfigPanel::ShowToggle(engine::Button* toggle, float volume) {
  if (!toggle) return;
  const bool off = volume == 0.0f;
  if (auto* img = toggle->GetComponent<engine::Image>()) {
    const std::string& sprite = off ? m_CloseImage : m_OpenImage;
    if (!sprite.empty()) img->SetSprite(sprite);
    else if (off) img->SetGradient(kOffTop, kOffBottom);
    else img->SetGradient(kOnTop, kOnBottom);
  }
  if (auto* label = toggle->GetGameObject().GetComponentInChildren<engine::Text>(true)) {
    // The label follows the text table, so the key changes rather than the text.
    const char* key = off ? "off" : "on";
    if (auto* loc = label->GetComponent<LocalizationText>()) loc->key = key;
    const std::string* text = LocalizationManager::GetInstance().Lookup(key);
    label->SetText(text ? *text : (off ? "关" : "开"));
  }
}

std::string ConfigPanel::ToggleLabel(engine::Button* toggle) {
  auto* label = toggle ? toggle->GetGameObject().GetComponentInChildren<engine::Text>(true) : nullptr;
  return label ? label->GetText() : "";
}

}  // namespace Quillmarch::UI
