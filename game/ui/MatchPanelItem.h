#pragma once
// One thumbnail of the match-making strip.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ui/IScrollCell.h"

namespace engine {
class Image;
}

class MatchPanelItem final : public engine::Component, public Quillmarch::UI::IScrollCell {
 public:
  void Awake() override;
  /// Shows thumbnail `idx % 3` (remainder with the sign of idx: a negative index names
  /// no picture and leaves the image empty).
  void ScrollCellIndex(int idx) override;

  /// The picture the thumbnail shows now (resource path), empty when none.
  const std::string& Sprite() const;

 private:
  engine::Ref<engine::Image> m_Background;
};
