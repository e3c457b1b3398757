#pragma once
// The skin store: the owned skins first, then the others, one StoreItem row each, with
// the star balance, a button for 100 more stars (for a rewarded video), a back button and
// the touch field that turns the model, which stands at the store spot meanwhile. The
// rows are rebuilt whenever the owned list changes.
#include "engine/scene/Ref.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace Quillmarch {
class PlayerModel;
class StoreSystem;
}  // namespace Quillmarch

namespace Quillmarch::UI {

class ModelTouchField;

class StorePanel final : public BasePanel {
 public:
  static constexpr const char* kRowTemplate = "UI/StoreItem";

  void Init() override;
  void ShowPanel(Callback callback = {}) override;
  /// Destroys every row and builds both lists anew.
  void UpdateView();

  engine::Transform* LockedContent() const { return m_LockedContent.Get(); }
  engine::Transform* UnlockedContent() const { return m_UnlockedContent.Get(); }

 private:
  void InitComponent();
  void InitEvent();
  void Back();

  engine::Ref<engine::Button> m_BackBtn;
  engine::Ref<engine::Text> m_StarCountText;
  engine::Ref<engine::Button> m_AddStarBtn;
  engine::Ref<engine::Transform> m_LockedContent;
  engine::Ref<engine::Transform> m_UnlockedContent;
  engine::Ref<ModelTouchField> m_ModelJoystick;
  StoreSystem* m_StoreSystem = nullptr;
  PlayerModel* m_PlayerModel = nullptr;
};

}  // namespace Quillmarch::UI
