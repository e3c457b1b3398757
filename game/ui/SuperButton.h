#pragma once
// A pointer-sensitive widget that reports enter, exit, down and up as separate events
// (the HUD's jump and speed buttons act on press and release, not on click).
//
// onEnter means "a finger is now on the widget": a touch landing on it or sliding onto it.
// The mouse counts the same way only with its left button held: a bare hover is no touch,
// and a click on a widget the cursor already rests on enters it at the press.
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

  void OnPointerEnter(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData&) override { onExit.Invoke(); }
  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData&) override { onUp.Invoke(); }
};
