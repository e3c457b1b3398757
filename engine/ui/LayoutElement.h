#pragma once
// LayoutElement: overrides what layout groups and size fitters read of an object: its
// minimum, preferred and flexible sizes (canvas units; negative: not overridden), or
// leaves it out of its parent's layout altogether.
#include "engine/scene/Component.h"

namespace engine {

class LayoutElement final : public Component {
 public:
  bool IgnoreLayout() const { return m_IgnoreLayout; }
  void SetIgnoreLayout(bool on) { m_IgnoreLayout = on; }
  /// Along x (0) or y (1); negative when not overridden.
  float MinSize(int axis) const { return axis == 0 ? m_MinWidth : m_MinHeight; }
  float PreferredSize(int axis) const { return axis == 0 ? m_PreferredWidth : m_PreferredHeight; }
  float FlexibleSize(int axis) const { return axis == 0 ? m_FlexibleWidth : m_FlexibleHeight; }
  void SetPreferredSize(float width, float height) {
    m_PreferredWidth = width;
    m_PreferredHeight = height;
  }
  void SetFlexibleSize(float width, float height) {
    m_FlexibleWidth = width;
    m_FlexibleHeight = height;
  }

  void Reflect(FieldVisitor& v) override;

 private:
  bool m_IgnoreLayout = false;
  float m_MinWidth = -1, m_MinHeight = -1;
  float m_PreferredWidth = -1, m_PreferredHeight = -1;
  float m_FlexibleWidth = -1, m_FlexibleHeight = -1;
};

}  // namespace engine
