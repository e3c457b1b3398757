#pragma once
// The pause menu: music and effects switches, a close button and a way back to the main
// menu. The game clock stands still while it is open. The switches read the settings
// only when the menu opens and after their own clicks.
#include <cstdint>
#include <string>

#include "engine/scene/Ref.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
}

namespace Quillmarch {

class ConfigModel;

class GameMenuPanel final : public UI::BasePanel {
 public:
  /// The switch's picture when on / off (sprite paths, set in the template).
  std::string m_OpenImage;
  std::string m_CloseImage;

  void Init() override;
  /// Pictures and "开"/"关" labels of both switches from the current volumes, music first.
  void UpdateView();
  /// Base show, then the clock stops.
  void ShowPanel(Callback callback = {}) override;
  /// Base hide, then the clock runs again.
  void HidePanel(Callback callBack = {}) override;
  void Reflect(engine::FieldVisitor& v) override;
  /// The player's pause binding closes the menu it opened (Escape and the pad's east
  /// button close it through the menu's navigator as well).
  void Update() override;

  engine::Button* CloseBtn() const { return m_CloseBtn.Get(); }
  engine::Button* BgmBtn() const { return m_BgmBtn.Get(); }
  engine::Button* SeBtn() const { return m_SeBtn.Get(); }
  engine::Button* HomeBtn() const { return m_HomeBtn.Get(); }

 private:
  void ShowSwitch(engine::Button* btn, float volume);

  engine::Ref<engine::Button> m_CloseBtn;
  engine::Ref<engine::Button> m_BgmBtn;
  engine::Ref<engine::Button> m_SeBtn;
  engine::Ref<engine::Button> m_HomeBtn;
  ConfigModel* m_ConfigModel = nullptr;
  uint64_t m_ShownFrame = 0;
};

}  // namespace Quillmarch
