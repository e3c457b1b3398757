#include "game/ui/MatchPanelItem.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ui/MatchPanel.h"

QM_REGISTER_COMPONENT(MatchPanelItem);

void MatchPanelItem::Awake() {}

void MatchPanelItem::ScrollCellIndex(int idx) {
  const int picture = idx % 3;
  m_Sprite = picture < 0 ? std::string() : Quillmarch::UI::MatchPanel::SpritePath(picture);
}
