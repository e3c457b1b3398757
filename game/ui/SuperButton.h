#pragma once
// A pointer-sensitive widget that reports enter, exit, down and up as separate events
// (the HUD's jump and speed buttons act on press and release, not on click).
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIEvent.h"

class SuperButton final : public engine::Component,
                          public engine::IPointerEnterHandler,
                          public engine::IPointerExitHandler,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler {
 public:
  /// A pointer entered the widget (a finger touched down on it or slid onto it).
  engine::UIEvent onEnter;
  /// A pointer left the widget.
  engine::UIEvent onExit;
  /// A pointer that pressed the widget was released, wherever it is.
  engine::UIEvent onUp;
  /// A pointer pressed the widget.
  engine::UIEvent onDown;

  void OnPointerEnter(engine::PointerEventData&) override { onEnter.Invoke(); }
  void OnPointerExit(engine::PointerEventData&) override { onExit.Invoke(); }
  void OnPointerDown(engine::PointerEventData&) override { onDown.Invoke(); }
  void OnPointerUp(engine::PointerEventData&) override { onUp.Invoke(); }
};
