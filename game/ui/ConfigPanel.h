#pragma once
// The settings screen opened from the main menu. Sections down the left: audio (music and
// effects switches, kept as mutes, with a volume beside each), display (window mode,
// resolution scale, vsync, frame cap), language, camera (sensitivity, invert-Y, reduced
// motion) and interface (UI size); below them the entry to the key and pad bindings
// ("ControlsPanel"). Every control writes its setting at once, and the screen follows a
// setting changed elsewhere (F11). Unlike the pause menu it leaves the game clock running.
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/core/ConfigModel.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
class Slider;
class Toggle;
}  // namespace engine

namespace Quillmarch::UI {

class ConfigPanel final : public BasePanel {
 public:
  /// The switch's pictures for on and off (template-set sprite paths; empty: the switch
  /// shows its colour, its knob's place and its word only).
  std::string m_OpenImage;
  std::string m_CloseImage;

  /// The sections in the order of their tabs.
  static constexpr const char* kSections[] = {"Audio", "Display", "Language", "Camera", "Interface"};
  /// The bindings screen the "Controls" entry opens, by its panel name.
  static constexpr const char* kControlsPanel = "ControlsPanel";

  void Reflect(engine::FieldVisitor& v) override;
  void Init() override;
  void ShowPanel(Callback callback = {}) override;
  /// Shows every control's stored value and marks the chosen section and choices.
  void UpdateView();
  /// Shows one section's page (a name of kSections); others hide.
  void ShowSection(const std::string& name);
  const std::string& Section() const { return m_Section; }

  engine::Button* BgmBtn() const { return m_BgmBtn.Get(); }
  engine::Button* SeBtn() const { return m_SeBtn.Get(); }
  engine::Button* ControlsBtn() const { return m_ControlsBtn.Get(); }
  /// A widget below the panel by path ("Panel/Pages/Audio/MusicVolume/Control/Slider"), or null.
  engine::Slider* SliderAt(const std::string& path) const;
  engine::Toggle* ToggleAt(const std::string& path) const;
  engine::Button* ButtonAt(const std::string& path) const;
  /// The label of a switch ("开" or "关", or the English words with --lang en).
  static std::string ToggleLabel(engine::Button* toggle);
  /// The number shown beside a slider ("80%", "1.25x").
  std::string ValueText(const std::string& sliderPath) const;

 private:
  struct SliderBinding {
    engine::Ref<engine::Slider> slider;
    std::string path;
    engine::Bindable<float> ConfigModel::*value = nullptr;
    bool percent = true;
  };
  struct SwitchBinding {
    engine::Ref<engine::Toggle> toggle;
    engine::Bindable<int> ConfigModel::*value = nullptr;
  };
  struct Choice {
    engine::Ref<engine::Button> button;
    int value = 0;
  };
  void InitComponent();
  void BindSliders();
  void BindSwitches();
  void BindChoices();
  void OpenControls();
  void ShowSwitch(engine::Toggle* toggle, bool on);
  static void ShowChoice(engine::Button* button, bool chosen);
  void ShowValue(const SliderBinding& b);

  engine::Ref<engine::Button> m_CloseBtn;
  engine::Ref<engine::Button> m_BgmBtn;
  engine::Ref<engine::Button> m_SeBtn;
  engine::Ref<engine::Button> m_ControlsBtn;
  std::vector<SliderBinding> m_Sliders;
  std::vector<SwitchBinding> m_Switches;
  std::vector<Choice> m_WindowModes, m_FrameCaps;
  engine::Ref<engine::Button> m_Chinese, m_English;
  std::string m_Section = "Audio";
  ConfigModel* m_ConfigModel = nullptr;
  bool m_Showing = false;  // UpdateView is running: changes it makes are not the player's
};

}  // namespace Quillmarch::UI
