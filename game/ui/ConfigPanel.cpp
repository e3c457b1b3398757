/*
 * Ties the widgets of the settings screen to the values in ConfigModel. Init finds the widgets,
 * gives them handlers and registers for changes of the model. From then on a player's input writes
 * only the model, and the model's change notice runs UpdateView, which redraws the bound widgets
 * from it, so the screen never keeps a second copy of a setting. While UpdateView runs, m_Showing
 * keeps the slider and switch handlers from writing back. The language lives in
 * LocalizationManager instead, so its buttons ask for the redraw themselves.
 */
#include "game/ui/ConfigPanel.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/LocalizationManager.h"
#include "game/core/LocalizationText.h"
#include "game/core/LogKit.h"
#include "game/services/Constant.h"
#include "game/ui/GameUI.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(ConfigPanel);

namespace {
// The chosen tab or choice turns from white to yellow and shows its dot.
const engine::Color kPlainTop{1.0f, 1.0f, 1.0f, 1.0f}, kPlainBottom{0.9f, 0.925f, 0.98f, 1.0f};
const engine::Color kChosenTop{1.0f, 0.95f, 0.48f, 1.0f}, kChosenBottom{1.0f, 0.72f, 0.11f, 1.0f};
// The switch's word sits in the half the knob leaves free.
constexpr float kSwitchWordShift = 44.0f;
// How far a chosen tab's or choice's words move right of the centre for its dot.
constexpr float kDotRoom = 16.0f;

// Both prefixes are relative to the panel's own transform and end in a slash, so a section or row
// name can be appended directly.
const char* const kPages = "Panel/Pages/";
const char* const kTabs = "Panel/Tabs/";
}  // namespace

// The sprite names for a switch that is on and off; ShowSwitch leaves the image alone when the
// name is empty.
void ConfigPanel::Reflect(engine::FieldVisitor& v) {
  v("m_OpenImage", m_OpenImage);
  v("m_CloseImage", m_CloseImage);
}

// Runs from BasePanel::Awake. The order matters: the model comes first because the handlers and
// UpdateView use it, InitComponent comes before BindSwitches, which reads the mute buttons it
// finds, and ShowSection comes last because it ends in UpdateView, which walks the lists the Bind
// methods fill.
void ConfigPanel::Init() {
  m_ConfigModel = &GetModel<ConfigModel>();
  InitComponent();
  BindSliders();
  BindSwitches();
  BindChoices();
  auto close = [] { GameUI::Instance()->HidePanel<ConfigPanel>(); };
  if (m_CloseBtn) m_CloseBtn->OnClick().AddListener(close);
  if (auto* nav = GetComponent<engine::FocusNavigator>()) nav->OnBack().AddListener(close);
  for (const char* section : kSections)
    if (engine::Button* tab = ButtonAt(std::string(kTabs) + section))
      tab->OnClick().AddListener([this, name = std::string(section)] { ShowSection(name); });
  if (m_ControlsBtn) {
    m_ControlsBtn->OnClick().AddListener([this] { OpenControls(); });
    // Greyed out, not hidden, in a build without the bindings screen.
    if (!engine::Resources::Exists(std::string("UI/") + kControlsPanel, {".json"})) {
      m_ControlsBtn->SetInteractable(false);
      engine::Log::Info(fmt::format("ConfigPanel: no \"UI/{}\" template; the bindings entry is switched off", kControlsPanel));
    }
  }
  // Whatever changes a setting (this screen, F11, another screen) shows here at once.
  ConfigModel& c = *m_ConfigModel;
  // The model belongs to the run's container and outlives this panel, which is destroyed when
  // hidden, so each handler holding `this` must be removed with the object. A new setting needs an
  // entry in one of these two lists, or a change made elsewhere will not show here.
  for (engine::Bindable<float>* f : {&c.bgmVolume, &c.seVolume, &c.musicLevel, &c.effectsLevel, &c.renderScale,
                                     &c.cameraSensitivity, &c.uiScale})
    f->Register([this](const float&) { UpdateView(); }).UnRegisterWhenGameObjectDestroyed(*this);
  for (engine::Bindable<int>* i : {&c.windowMode, &c.vsync, &c.frameCap, &c.invertY, &c.reducedMotion})
    i->Register([this](const int&) { UpdateView(); }).UnRegisterWhenGameObjectDestroyed(*this);
  // m_Section must already hold one of kSections, since an unknown name returns before the first
  // UpdateView.
  ShowSection(m_Section);
}

// The code that uses these four fields tests each for null first, so keep that test in any new
// use.
void ConfigPanel::InitComponent() {
  m_CloseBtn = WidgetLookup::Ensure<engine::Button>(*this, "Panel/Header/CloseBtn");
  m_BgmBtn = WidgetLookup::Ensure<engine::Button>(*this, std::string(kPages) + "Audio/Bgm/Control/Switch");
  m_SeBtn = WidgetLookup::Ensure<engine::Button>(*this, std::string(kPages) + "Audio/Se/Control/Switch");
  m_ControlsBtn = WidgetLookup::Ensure<engine::Button>(*this, std::string(kTabs) + "Controls");
}

// Null means either that the path is missing or that the object there has no Slider; callers treat
// both alike. ToggleAt and ButtonAt follow the same rule.
engine::Slider* ConfigPanel::SliderAt(const std::string& path) const {
  engine::Transform* t = GetTransform().Find(path);
  return t ? t->GetGameObject().GetComponent<engine::Slider>() : nullptr;
}

engine::Toggle* ConfigPanel::ToggleAt(const std::string& path) const {
  engine::Transform* t = GetTransform().Find(path);
  return t ? t->GetGameObject().GetComponent<engine::Toggle>() : nullptr;
}

engine::Button* ConfigPanel::ButtonAt(const std::string& path) const {
  engine::Transform* t = GetTransform().Find(path);
  return t ? t->GetGameObject().GetComponent<engine::Button>() : nullptr;
}

// Pointers to members let one loop bind every slider row. The slider's value goes into the model
// unscaled: 0.8 is stored as 0.8, and `percent` affects only the text ShowValue writes.
void ConfigPanel::BindSliders() {
  struct Row {
    const char* path;
    engine::Bindable<float> ConfigModel::*value;
    bool percent;
  };
  const Row rows[] = {{"Audio/MusicVolume", &ConfigModel::musicLevel, true},
                      {"Audio/SoundVolume", &ConfigModel::effectsLevel, true},
                      {"Display/RenderScale", &ConfigModel::renderScale, true},
                      {"Camera/Sensitivity", &ConfigModel::cameraSensitivity, false},
                      {"Interface/UiScale", &ConfigModel::uiScale, true}};
  for (const Row& row : rows) {
    const std::string path = std::string(kPages) + row.path + "/Control/Slider";
    engine::Slider* slider = SliderAt(path);
    if (!slider) {
      engine::Log::Warning(fmt::format("ConfigPanel: the template has no slider at \"{}\"", path));
      // One missing slider costs only its own row; the others are still bound.
      continue;
    }
    m_Sliders.push_back({slider, path, row.value, row.percent});
    slider->OnValueChanged().AddListener([this, slider, value = row.value] {
      // A change that happens while UpdateView is filling in the widgets is not the player's and
      // must not be written to the model.
      if (!m_Showing) (m_ConfigModel->*value).SetValue(slider->Value());
    });
  }
}

// The mutes are float settings and the other switches int settings, so they are bound in separate
// loops. Only the int ones go into m_Switches; UpdateView shows the two mutes by name.
void ConfigPanel::BindSwitches() {
  // The two mutes keep their stored meaning: 1 on, 0 off.
  for (auto [button, value] : {std::pair{m_BgmBtn.Get(), &ConfigModel::bgmVolume}, std::pair{m_SeBtn.Get(), &ConfigModel::seVolume}}) {
    auto* toggle = button ? button->GetComponent<engine::Toggle>() : nullptr;
    if (!toggle) continue;
    toggle->OnValueChanged().AddListener([this, toggle, value = value] {
      if (m_Showing) return;
      LogKit::LogInfo(value == &ConfigModel::bgmVolume ? "Config Panel: Click Bgm Btn" : "Config Panel: Click SE Btn", 0);
      (m_ConfigModel->*value).SetValue(toggle->IsOn() ? 1.0f : 0.0f);
    });
  }
  struct Row {
    const char* path;
    engine::Bindable<int> ConfigModel::*value;
  };
  const Row rows[] = {{"Display/Vsync", &ConfigModel::vsync}, {"Camera/InvertY", &ConfigModel::invertY},
                      {"Camera/ReducedMotion", &ConfigModel::reducedMotion}};
  for (const Row& row : rows) {
    engine::Toggle* toggle = ToggleAt(std::string(kPages) + row.path + "/Control/Switch");
    if (!toggle) continue;
    m_Switches.push_back({toggle, row.value});
    toggle->OnValueChanged().AddListener([this, toggle, value = row.value] {
      if (!m_Showing) (m_ConfigModel->*value).SetValue(toggle->IsOn() ? 1 : 0);
    });
  }
}

// Each group works like radio buttons without storing which one is chosen: a click writes the
// button's number, and UpdateView highlights the button whose number equals the model's. A stored
// value that no button has, such as a frame cap of 90, highlights none.
void ConfigPanel::BindChoices() {
  const std::string display = std::string(kPages) + "Display/";
  const std::pair<const char*, int> modes[] = {{"Windowed", 0}, {"Fullscreen", 1}, {"Borderless", 2}};
  for (auto [name, mode] : modes)
    if (engine::Button* b = ButtonAt(display + "WindowMode/Control/" + name)) {
      m_WindowModes.push_back({b, mode});
      b->OnClick().AddListener([this, mode = mode] { m_ConfigModel->windowMode.SetValue(mode); });
    }
  // CapNone stores 0 and keeps the template's own words, as there is no number to print on it.
  const std::pair<const char*, int> caps[] = {{"Cap30", 30}, {"Cap60", 60}, {"Cap120", 120}, {"CapNone", 0}};
  for (auto [name, cap] : caps)
    if (engine::Button* b = ButtonAt(display + "FrameCap/Control/" + name)) {
      m_FrameCaps.push_back({b, cap});
      // The numbers read the same in both languages.
      if (cap > 0)
        if (auto* text = b->GetGameObject().GetComponentInChildren<engine::Text>(true)) text->SetText(std::to_string(cap));
      b->OnClick().AddListener([this, cap = cap] { m_ConfigModel->frameCap.SetValue(cap); });
    }
  const std::string lang = std::string(kPages) + "Language/Language/Control/";
  m_Chinese = ButtonAt(lang + "Chinese");
  m_English = ButtonAt(lang + "English");
  // Every label under a LocalizationText re-reads the table in this frame's update.
  for (auto [button, code] : {std::pair{m_Chinese.Get(), "zh"}, std::pair{m_English.Get(), "en"}})
    if (button)
      button->OnClick().AddListener([this, code = code] {
        // The language must change before the redraw, which reads it to highlight a button and to
        // look up the words on the switches.
        LocalizationManager::GetInstance().setLang(code);
        UpdateView();
      });
}

void ConfigPanel::OpenControls() {
  GameUI* ui = GameUI::Instance();
  if (!ui) return;
  // Init has only checked that the template exists; opening it can still throw. The error is
  // logged here and this screen stays usable.
  try {
    ui->ShowPanelByName(kControlsPanel);
  } catch (const std::exception& e) {
    engine::Log::Warning(fmt::format("ConfigPanel: the key and pad bindings cannot be opened ({})", e.what()));
  }
}

// The state report comes after the fade-in has started, and without a live bridge the panel still
// shows.
void ConfigPanel::ShowPanel(Callback callback) {
  BasePanel::ShowPanel(std::move(callback));
  if (Constant::instance) Constant::instance->changeState(4);
}

// Switches the pages and highlights the matching tab. An unknown name is ignored and leaves the
// current section showing; a page or tab the template lacks is skipped.
void ConfigPanel::ShowSection(const std::string& name) {
  bool known = false;
  for (const char* s : kSections) known = known || name == s;
  if (!known) return;
  m_Section = name;
  for (const char* s : kSections) {
    if (engine::Transform* page = GetTransform().Find(std::string(kPages) + s)) page->GetGameObject().SetActive(name == s);
    ShowChoice(ButtonAt(std::string(kTabs) + s), name == s);
  }
  UpdateView();
}

void ConfigPanel::UpdateView() {
  if (!m_ConfigModel) return;
  // Must be cleared on every way out of this method: left true, it would stop the sliders and
  // switches from writing to the model.
  m_Showing = true;
  const ConfigModel& c = *m_ConfigModel;
  for (const SliderBinding& b : m_Sliders)
    if (engine::Slider* s = b.slider.Get()) {
      // The quiet setter avoids raising OnValueChanged for a value that came from the model.
      s->SetValueWithoutNotify((c.*b.value).Value());
      ShowValue(b);
    }
  for (const SwitchBinding& b : m_Switches) ShowSwitch(b.toggle.Get(), (c.*b.value).Value() != 0);
  ShowSwitch(m_BgmBtn ? m_BgmBtn->GetComponent<engine::Toggle>() : nullptr, c.bgmVolume.Value() != 0.0f);
  ShowSwitch(m_SeBtn ? m_SeBtn->GetComponent<engine::Toggle>() : nullptr, c.seVolume.Value() != 0.0f);
  for (const Choice& ch : m_WindowModes) ShowChoice(ch.button.Get(), c.windowMode.Value() == ch.value);
  for (const Choice& ch : m_FrameCaps) ShowChoice(ch.button.Get(), c.frameCap.Value() == ch.value);
  // Any language other than "zh" shows English as chosen.
  const bool zh = LocalizationManager::GetInstance().language == "zh";
  ShowChoice(m_Chinese.Get(), zh);
  ShowChoice(m_English.Get(), !zh);
  m_Showing = false;
}

// The number label is the child "Value" of the slider's parent, so it sits beside the slider, not
// under it.
void ConfigPanel::ShowValue(const SliderBinding& b) {
  engine::Slider* s = b.slider.Get();
  engine::Transform* row = s ? s->GetTransform().Parent() : nullptr;
  engine::Transform* value = row ? row->Find("Value") : nullptr;
  auto* text = value ? value->GetGameObject().GetComponent<engine::Text>() : nullptr;
  if (!text) return;
  // Rounding matters for percentages: 0.756 shows as 76%, where a plain cast would give 75%. A
  // value that is not a percentage, such as 1.5, shows as 1.50x.
  text->SetText(b.percent ? fmt::format("{}%", static_cast<int>(std::lround(s->Value() * 100.0f))) : fmt::format("{:.2f}x", s->Value()));
}

// Takes the slider's full path from the panel root, for example
// "Panel/Pages/Audio/MusicVolume/Control/Slider", and reads "Control/Value" next to it. The result
// is empty when any step is missing.
std::string ConfigPanel::ValueText(const std::string& sliderPath) const {
  engine::Transform* t = GetTransform().Find(sliderPath);
  engine::Transform* value = t && t->Parent() ? t->Parent()->Find("Value") : nullptr;
  auto* text = value ? value->GetGameObject().GetComponent<engine::Text>() : nullptr;
  return text ? text->GetText() : "";
}

// Draws one switch for the given state without raising its change event. The word's x is set to
// -44 when on and 44 when off, absolute values, so repeated redraws do not make it drift.
void ConfigPanel::ShowSwitch(engine::Toggle* toggle, bool on) {
  if (!toggle) return;
  toggle->SetIsOnWithoutNotify(on);
  if (auto* img = toggle->GetComponent<engine::Image>()) {
    const std::string& sprite = on ? m_OpenImage : m_CloseImage;
    if (!sprite.empty()) img->SetSprite(sprite);
  }
  auto* label = toggle->GetGameObject().GetComponentInChildren<engine::Text>(true);
  if (!label) return;
  // The label follows the text table, so the key changes rather than the text.
  const char* key = on ? "on" : "off";
  if (auto* loc = label->GetComponent<LocalizationText>()) loc->key = key;
  // The text is also set directly, so the label is right at once; a key missing from the table
  // falls back to the built-in word.
  const std::string* text = LocalizationManager::GetInstance().Lookup(key);
  label->SetText(text ? *text : (on ? "开" : "关"));
  if (auto* rt = label->GetComponent<engine::RectTransform>())
    rt->SetAnchoredPosition({on ? -kSwitchWordShift : kSwitchWordShift, rt->AnchoredPosition().y});
}

// Shared by the section tabs, the window modes, the frame caps and the languages.
void ConfigPanel::ShowChoice(engine::Button* button, bool chosen) {
  if (!button) return;
  if (auto* img = button->GetComponent<engine::Image>()) {
    if (chosen) img->SetGradient(kChosenTop, kChosenBottom);
    else img->SetGradient(kPlainTop, kPlainBottom);
    img->SetOutlineWidth(chosen ? 7.0f : 5.0f);
  }
  // A button without a "Mark" child shows its state by colour and outline alone, and its words
  // stay where they are.
  engine::Transform* mark = button->GetTransform().Find("Mark");
  if (!mark) return;
  mark->GetGameObject().SetActive(chosen);
  // The words make room for the dot only while it shows; otherwise they sit centred.
  if (engine::Transform* t = button->GetTransform().Find("Text"))
    if (auto* rt = t->GetGameObject().GetComponent<engine::RectTransform>())
      rt->SetAnchoredPosition({chosen ? kDotRoom : 0.0f, rt->AnchoredPosition().y});
}

// Returns the text found under the button, or an empty string for a null button or one without a
// label.
std::string ConfigPanel::ToggleLabel(engine::Button* toggle) {
  auto* label = toggle ? toggle->GetGameObject().GetComponentInChildren<engine::Text>(true) : nullptr;
  return label ? label->GetText() : "";
}

}  // namespace Quillmarch::UI
