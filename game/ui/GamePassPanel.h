#pragma once
// The qualification banner: shown by the level controller shortly after the player
// qualifies, while the game clock stands still, and hidden by it again. The header's
// text and its starting scale and turn come from the template; the panel stamps it in
// on real time.
#include "engine/scene/Ref.h"
#include "engine/tween/Sequence.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Text;
}

namespace Quillmarch::UI {

class GamePassPanel final : public BasePanel {
 public:
  void Init() override;
  /// Base show, then the header's animation.
  void ShowPanel(Callback callback = {}) override;

  engine::Text* Header() const { return m_Header.Get(); }
  /// True once the animation and its pause after it are over.
  bool AnimationDone() const { return m_AnimDone; }

 private:
  engine::Routine ShowAnim();

  engine::Ref<engine::Text> m_Header;
  engine::Sequence m_Anim;
  bool m_AnimDone = false;
};

}  // namespace Quillmarch::UI
