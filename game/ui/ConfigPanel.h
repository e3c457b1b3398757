#pragma once
// The settings screen opened from the main menu: music and sound switched fully on or
// off, and a close button. Unlike the pause menu it leaves the game clock running.
#include <string>

#include "engine/scene/Ref.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
}

namespace Quillmarch {
class ConfigModel;
}

namespace Quillmarch::UI {

class ConfigPanel final : public BasePanel {
 public:
  /// The toggle's pictures for on and off (template-set sprite paths; empty: the toggle
  /// shows its colour only, green for on and grey for off).
  std::string m_OpenImage;
  std::string m_CloseImage;

  void Reflect(engine::FieldVisitor& v) override;
  void Init() override;
  void ShowPanel(Callback callback = {}) override;
  void UpdateView();

  engine::Button* BgmBtn() const { return m_BgmBtn.Get(); }
  engine::Button* SeBtn() const { return m_SeBtn.Get(); }
  /// The label of a toggle ("开" or "关", or the English words with --lang en).
  static std::string ToggleLabel(engine::Button* toggle);

 private:
  void InitComponent();
  void ShowToggle(engine::Button* toggle, float volume);

  engine::Ref<engine::Button> m_CloseBtn;
  engine::Ref<engine::Button> m_BgmBtn;
  engine::Ref<engine::Button> m_SeBtn;
  ConfigModel* m_ConfigModel = nullptr;
};

}  // namespace Quillmarch::UI
