/*
 * Shows one of three pictures in a strip cell, chosen from the item index the list's data source
 * passes on.
 */
#include "game/ui/MatchPanelItem.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "game/ui/MatchPanel.h"
#include "game/ui/WidgetLookup.h"

QM_REGISTER_COMPONENT(MatchPanelItem);

void MatchPanelItem::Awake() { m_Background = Quillmarch::UI::WidgetLookup::Ensure<engine::Image>(*this, "Thunbnail"); }

void MatchPanelItem::ScrollCellIndex(int idx) {
  if (!m_Background) return;
  // Index 7 gives picture 1. Index -4 gives -1 and an empty thumbnail, while -3 gives 0 and shows
  // the first picture.
  const int picture = idx % 3;
  // A negative index names no picture: the thumbnail stays empty.
  m_Background->SetSprite(picture < 0 ? std::string() : Quillmarch::UI::MatchPanel::SpritePath(picture));
}

const std::string& MatchPanelItem::Sprite() const {
  static const std::string none;
  return m_Background ? m_Background->Sprite() : none;
}
