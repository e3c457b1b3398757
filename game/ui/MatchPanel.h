#pragma once
// The match-making screen: covers every game load made with a wait. An endless strip of
// game thumbnails scrolls on the recycling list while a preview picture cycles through
// the three level previews, until the new scene replaces the old one with this panel.
// The panel is the list's cell provider and data source; returned cells are parked in a
// pool and handed out again last-in first-out.
#include <stack>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/LoopScrollSource.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Image;
class LoopScrollRect;
}  // namespace engine

namespace Quillmarch::UI {

class MatchPanel final : public BasePanel, public engine::ILoopScrollPrefabSource, public engine::ILoopScrollDataSource {
 public:
  /// Speed handed to the list's scroll-to-cell request, canvas units per second (template-set).
  float scrollSpeed = 50.0f;
  /// The far cell the strip scrolls toward: far enough to scroll for as long as the panel lives.
  static constexpr int kFarCell = 114514;
  static constexpr const char* kCellTemplate = "UI/MatchPanelItem";
  /// Sprite path of thumbnail or preview `index` ("Sprite/scene_00" for 0).
  static std::string SpritePath(int index);

  void Init() override;
  void Reflect(engine::FieldVisitor& v) override;

  /// A cell for the list: the one on top of the pool made active again, else a new one.
  engine::GameObject* GetObject(int index) override;
  /// Parks a cell: its components hear ScrollCellReturn, then it goes inactive, under the
  /// panel, on top of the pool.
  void ReturnObject(engine::Transform& cell) override;
  /// Tells the cell's components which item it shows.
  void ProvideData(engine::Transform& cell, int idx) override;

  /// The picture the preview shows now (resource path).
  const std::string& PreviewSprite() const;
  size_t PoolSize() const { return pool.size(); }
  engine::LoopScrollRect* ScrollView() const { return m_ScrollView.Get(); }

 private:
  engine::Routine AutoScroll();
  engine::Routine AutoUpdatePreviewImage();
  void SetPreview(const std::string& sprite);

  engine::Ref<engine::LoopScrollRect> m_ScrollView;
  engine::Ref<engine::Image> m_PreviewImage;
  std::string m_ScrollItem;
  std::stack<engine::Ref<engine::GameObject>> pool;
};

}  // namespace Quillmarch::UI
