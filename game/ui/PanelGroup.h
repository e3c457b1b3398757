#pragma once
// One opacity for a panel and all its descendants.
#include "engine/scene/Component.h"

namespace Quillmarch::UI {

class PanelGroup final : public engine::Component {
 public:
  float Alpha() const { return m_Alpha; }
  void SetAlpha(float a) { m_Alpha = a; }
  void Reflect(engine::FieldVisitor& v) override { v("alpha", m_Alpha); }

 private:
  float m_Alpha = 1.0f;
};

}  // namespace Quillmarch::UI
