#pragma once
// Small builders for UI tests: a canvas, elements with an image, and a component that
// records every pointer event it hears as "Name:event" lines.
#include <string>
#include <vector>

#include <fmt/core.h>

#include "engine/input/Input.h"
#include "engine/io/LogCapture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace qmtest {

class PointerRecorder final : public engine::Component,
                              public engine::IPointerEnterHandler,
                              public engine::IPointerExitHandler,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler,
                              public engine::IPointerClickHandler,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler,
                              public engine::IEndDragHandler {
 public:
  std::vector<std::string>* log = nullptr;
  bool withDrag = true;  // false: the drag interfaces are there but the recorder ignores them

  void Put(const char* what, const engine::PointerEventData& e, bool withPos = false) {
    if (!log) return;
    std::string line = Name() + ":" + what;
    if (withPos) line += fmt::format("@{},{}", e.position.x, e.position.y);
    if (e.pointerId >= 0) line += fmt::format("#{}", e.pointerId);
    log->push_back(line);
  }
  void OnPointerEnter(engine::PointerEventData& e) override { Put("enter", e); }
  void OnPointerExit(engine::PointerEventData& e) override { Put("exit", e); }
  void OnPointerDown(engine::PointerEventData& e) override { Put("down", e); }
  void OnPointerUp(engine::PointerEventData& e) override { Put("up", e); }
  void OnPointerClick(engine::PointerEventData& e) override { Put("click", e); }
  void OnBeginDrag(engine::PointerEventData& e) override { Put("begindrag", e, true); }
  void OnDrag(engine::PointerEventData& e) override { Put("drag", e, true); }
  void OnEndDrag(engine::PointerEventData& e) override { Put("enddrag", e, true); }
};

class UITest : public EngineTest {
 protected:
  engine::Input& In() { return Eng().GetModule<engine::Input>(); }

  engine::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
    auto* go = engine::GameObject::Create(name);
    auto* c = go->AddComponent<engine::Canvas>();
    c->SetSortOrder(sortOrder);
    return c;
  }
  /// An element with an image, centred on `center` (canvas units from the parent's
  /// bottom-left corner when the parent is the canvas) with `size`.
  engine::RectTransform* MakeBox(engine::Component& parent, const std::string& name, engine::Vector2 center, engine::Vector2 size,
                                 bool image = true) {
    auto* rt = engine::RectTransform::Create(name, &parent.GetTransform());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition(center);
    rt->SetSizeDelta(size);
    if (image) rt->GetGameObject().AddComponent<engine::Image>();
    return rt;
  }
  PointerRecorder* Record(engine::Component& c) {
    auto* r = c.GetGameObject().AddComponent<PointerRecorder>();
    r->log = &m_Log;
    return r;
  }
  /// Canvas units (y up) at scale 1 -> window pixels (y down) for the default 1920 x 1080 window.
  static engine::Vector2 Px(float x, float y) { return {x, 1080.0f - y}; }

  void Touch(int finger, engine::PointerPhase phase, engine::Vector2 px) {
    In().InjectTouch(finger, phase, px);
    Step(1);
  }

  std::vector<std::string> m_Log;
};

}  // namespace qmtest
