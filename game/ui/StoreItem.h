#pragma once
// One row of the store: the skin's preview, and its price, a badge for a skin that a
// rewarded video unlocks, or nothing when it is owned (a mark shows the worn one).
// Touching it wears an owned skin, buys an affordable one and wears it, unlocks a video
// skin after the video's reward, or offers stars when the balance is short.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/ModelItem.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Quillmarch {
class PlayerModel;
}

namespace Quillmarch::UI {

class StoreItem final : public engine::Component {
 public:
  const ModelItem& Data() const { return m_Data; }
  /// Stores the row and shows it.
  void SetData(const ModelItem& data);

  void Awake() override;
  void UpdateItem();
  void BtnClickEvent();

  engine::Button* ItemBtn() const { return m_ItemBtn.Get(); }
  bool PriceShown() const;
  bool BadgeShown() const;
  bool WornShown() const;
  std::string PriceText() const;
  std::string Icon() const;

 private:
  void Bind();
  bool m_Bound = false;
  ModelItem m_Data;
  engine::Ref<engine::Button> m_ItemBtn;
  engine::Ref<engine::GameObject> m_BuyView;
  engine::Ref<engine::Text> m_PriceText;
  engine::Ref<engine::GameObject> m_ActiveView;
  engine::Ref<engine::GameObject> m_WornView;
  engine::Ref<engine::Image> m_Icon;
  PlayerModel* m_PlayerModel = nullptr;
};

}  // namespace Quillmarch::UI
