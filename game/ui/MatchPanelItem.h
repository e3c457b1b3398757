#pragma once
// One thumbnail of the match-making strip.
#include <string>

#include "engine/scene/Component.h"

class MatchPanelItem final : public engine::Component {
 public:
  void Awake() override;
  /// Shows thumbnail `idx % 3` (remainder with the sign of idx: a negative index names
  /// no picture and leaves the image empty).
  void ScrollCellIndex(int idx);

  /// The picture the thumbnail shows now (resource path), empty when none.
  const std::string& Sprite() const { return m_Sprite; }

 private:
  std::string m_Sprite;
};
