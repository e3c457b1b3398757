#pragma once
// The match-making screen: covers every game load made with a wait. An endless strip of
// game thumbnails scrolls on the recycling list while a preview picture cycles through
// the three level previews, until the new scene replaces the old one with this panel.
#include <stack>
#include <string>

#include "engine/scene/Ref.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Image;
}

namespace Quillmarch::UI {

class MatchPanel final : public BasePanel {
 public:
  /// Speed handed to the list's scroll-to-cell request (template-set).
  float scrollSpeed = 50.0f;
  /// The far cell the strip scrolls toward: far enough to scroll for as long as the panel lives.
  static constexpr int kFarCell = 114514;
  /// Sprite path of thumbnail or preview `index` ("Sprite/scene_00" for 0).
  static std::string SpritePath(int index);

  void Init() override;
  void Reflect(engine::FieldVisitor& v) override;

  /// A cell for the list: the one on top of the pool made active again, else a new one.
  engine::GameObject* GetObject(int index);
  /// Parks a cell: inactive, a child of the panel, on top of the pool.
  void ReturnObject(engine::GameObject& cell);
  /// Tells the cell which item it shows.
  void ProvideData(engine::GameObject& cell, int idx);

  /// The picture the preview shows now (resource path).
  const std::string& PreviewSprite() const;
  size_t PoolSize() const { return pool.size(); }

 private:
  engine::Routine AutoScroll();
  engine::Routine AutoUpdatePreviewImage();
  void SetPreview(const std::string& sprite);

  engine::Ref<engine::Image> m_PreviewImage;
  std::stack<engine::Ref<engine::GameObject>> pool;
};

}  // namespace Quillmarch::UI
