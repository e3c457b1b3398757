#pragma once
// Canvas: the root of a screen-space UI. Everything under its object is laid out in
// canvas units of the reference resolution and scaled to the window, matching width and
// height halfway on a logarithmic scale (so 3840 x 1080 and 1920 x 2160 both scale by
// sqrt 2). Canvases draw in ascending sort order (later ones on top) and are hit-tested
// in the reverse order. A Canvas below another Canvas is a root of its own: the outer one
// neither draws nor hit-tests it.
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/Affine2D.h"

namespace engine {

class Canvas final : public Component {
 public:
  /// The layout size the UI is authored for, canvas units.
  Vector2 ReferenceResolution() const { return m_ReferenceResolution; }
  void SetReferenceResolution(Vector2 r) { m_ReferenceResolution = r; }
  /// 0 matches the width, 1 the height, 0.5 both halfway (log-average).
  float MatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
  void SetMatchWidthOrHeight(float m) { m_MatchWidthOrHeight = m; }
  /// Higher draws on top and receives pointers first.
  int SortOrder() const { return m_SortOrder; }
  void SetSortOrder(int order) { m_SortOrder = order; }

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The player's UI size, 1..1.5 (every canvas grows by it; layouts anchored to the edges
  /// keep to the window, as on a smaller screen). Clamped; process-wide.
  static void SetUserScale(float scale);
  static float UserScale();
  static constexpr float kMinUserScale = 1.0f, kMaxUserScale = 1.5f;

  /// Window pixels per canvas unit for the current window (Input::ScreenSize()) and UI size.
  float ScaleFactor() const;
  /// The canvas's size in canvas units (the window size divided by the scale factor).
  Vector2 CanvasSize() const;
  /// Window size in pixels.
  Vector2 ScreenSize() const;
  /// Window pixels (top-left, y down) -> canvas units (bottom-left, y up).
  Vector2 ScreenToCanvas(Vector2 screen) const;
  Vector2 CanvasToScreen(Vector2 canvas) const;
  /// A movement in window pixels (y down) as canvas units (y up).
  Vector2 ScreenDeltaToCanvas(Vector2 delta) const;
  /// The map from canvas units to window pixels.
  Affine2D CanvasToScreenMap() const;

  /// The scale a canvas with `reference` and `match` gets in a window of `screen` pixels.
  static float ScaleFor(Vector2 screen, Vector2 reference, float match);

 private:
  Vector2 m_ReferenceResolution{1920.0f, 1080.0f};
  float m_MatchWidthOrHeight = 0.5f;
  int m_SortOrder = 0;
  bool m_Registered = false;
};

}  // namespace engine
