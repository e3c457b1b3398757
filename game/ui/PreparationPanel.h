#pragma once
// The level's start: the game's start tip and a countdown in real time; at its end the
// panel hides, the game clock runs, the HUD is shown and the player may steer.
#include "engine/scene/Ref.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Text;
}

namespace Quillmarch::UI {

class PreparationPanel final : public BasePanel {
 public:
  /// The countdown's start value, seconds (template-set).
  float waitTime = 3.0f;
  /// The countdown's current value, seconds.
  float currentTime = 0.0f;

  void Reflect(engine::FieldVisitor& v) override;
  void Init() override;
  void ShowPanel(Callback callback = {}) override;

 private:
  engine::Routine CountDown();

  engine::Ref<engine::Text> m_TimeCountText;
  engine::Ref<engine::Text> m_TipText;
};

}  // namespace Quillmarch::UI
