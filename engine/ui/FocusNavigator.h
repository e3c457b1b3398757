#pragma once
// FocusNavigator: keyboard and gamepad navigation for the buttons of one screen. A panel
// opts in by carrying one on its root. The arrow keys, the d-pad and the left stick move
// a visible focus frame to the nearest button in that direction; Enter or the pad's south
// button presses the focused button (a Toggle beside it flips); left and right change a
// focused Slider instead of moving away from it; Escape or the pad's east button raises OnBack (the
// panel closes itself or goes back). Mouse and touch keep working beside it.
//
// With several screens open only the navigator enabled last takes the keys, so a dialog
// over a menu steers the dialog. The frame appears with the first key or pad press and
// stays until the screen goes; a focused button that leaves (a rebuilt list row) hands the
// focus to the nearest remaining one. Buttons under a nested navigator belong to it.
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button;
class GameObject;
class RectTransform;

class FocusNavigator final : public Component {
 public:
  /// Runs on Escape or the pad's east button.
  UIEvent& OnBack() { return m_OnBack; }
  /// Button focused first (a path below this object, set with the template; empty: the
  /// top-left one).
  std::string defaultButton;
  /// Space between the frame and the focused button, canvas units.
  float framePadding = 10.0f;
  /// Seconds of real time a held stick or key waits before it repeats, then between repeats.
  float repeatDelay = 0.4f;
  float repeatInterval = 0.16f;
  /// While set the navigator stays the one that takes the keys but leaves them to its
  /// screen (a binding screen waiting for the key to bind): nothing moves or presses.
  bool holdKeys = false;

  Button* Focused() const { return m_Focused.Get(); }
  /// Focuses `button` (null clears) and shows the frame.
  void SetFocus(Button* button);
  /// Moves the focus one step towards `direction` (canvas space, y up); without a focus it
  /// takes the default button. False when there is nothing in that direction.
  bool Move(Vector2 direction);
  /// Presses the focused button (focusing the default one first when there is none).
  void Press();
  /// Raises OnBack.
  void Back();
  /// The navigator that takes the keys now, or null.
  static FocusNavigator* Active();
  /// The buttons that can take the focus, in hierarchy order.
  std::vector<Button*> Candidates() const;
  /// The frame drawn around the focused button, or null before the first focus.
  GameObject* Frame() const { return m_Frame.Get(); }

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  Button* DefaultButton() const;
  Button* Nearest(Vector2 from) const;
  void CollectCandidates(GameObject& go, std::vector<Button*>& out) const;
  void EnsureFrame();
  void PlaceFrame();
  void ScrollIntoView(RectTransform& target);
  /// The direction the keys or the stick ask for this frame, with repeat while held.
  Vector2 ReadDirection();

  UIEvent m_OnBack;
  Ref<Button> m_Focused;
  Ref<GameObject> m_Frame;
  Rect m_LastFocusRect;
  Vector2 m_HeldDirection;
  float m_HeldTime = 0.0f;
  float m_NextRepeat = 0.0f;
};

}  // namespace engine
