#pragma once
// The countdown before a game: the game's start tip and a count that drops by one every
// second of real time from the template's waitTime. At zero it hides itself, the clock
// runs, the HUD appears and then the player may steer (PlayerCanInputEvent), so the HUD
// exists before the event.
#include "engine/scene/Ref.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Text;
}

namespace Quillmarch::UI {

class PreparationPanel final : public BasePanel {
 public:
  /// The countdown's start value, seconds (set in the template).
  float waitTime = 3.0f;
  /// The countdown's current value, seconds.
  float currentTime = 0.0f;

  /// Zeroes the four input axes; the tip from the current game.
  void Init() override;
  /// Base show; the start sound; the HUD built, hidden, for the count's end; the countdown.
  void ShowPanel(Callback callback = {}) override;
  void Reflect(engine::FieldVisitor& v) override;

  engine::Text* TimeCountText() const { return m_TimeCountText.Get(); }
  engine::Text* TipText() const { return m_TipText.Get(); }

 private:
  engine::Routine CountDown();

  engine::Ref<engine::Text> m_TimeCountText;
  engine::Ref<engine::Text> m_TipText;
};

}  // namespace Quillmarch::UI
