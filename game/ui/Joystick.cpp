/*
 * Touches and external input meet in ApplyOffset, which limits the axes, lets HandleInput apply
 * the dead zone and length limit, stores the result in input and moves the knob. Horizontal and
 * Vertical read that value and snap it only on reading. From press to release one pointer id owns
 * the stick; other pointers and external input are ignored meanwhile.
 */
#include "game/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using engine::Vector2;

QM_REGISTER_COMPONENT(FixedJoystick);

void Joystick::Reflect(engine::FieldVisitor& v) {
  v("handleRange", handleRange);
  v("deadZone", deadZone);
  v("axisOptions", axisOptions);
  v("snapX", snapX);
  v("snapY", snapY);
  v("background", background);
  v("handle", handle);
}

void Joystick::Start() {
  // Reflected values do not pass through the setters, so they are sent through them here to lose a
  // negative sign: -0.5 becomes 0.5.
  SetHandleRange(handleRange);
  SetDeadZone(deadZone);
  baseRect = GetComponent<engine::RectTransform>();
  canvas = GetGameObject().GetComponentInParent<engine::Canvas>();
  if (!canvas) engine::Log::Error("The Joystick is not placed inside a canvas");
  if (auto* bg = background.Get()) {
    bg->SetPivot({0.5f, 0.5f});
    m_RestPosition = bg->AnchoredPosition();
  }
  if (auto* h = handle.Get()) {
    // With anchors and pivot centred, position zero is the middle of the background, which
    // ApplyOffset and Release count on.
    h->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    h->SetPivot({0.5f, 0.5f});
    h->SetAnchoredPosition({0, 0});
  }
}

float Joystick::Horizontal() const { return snapX ? SnapFloat(input.x, ::AxisOptions::Horizontal) : input.x; }

float Joystick::Vertical() const { return snapY ? SnapFloat(input.y, ::AxisOptions::Vertical) : input.y; }

void Joystick::OnPointerDown(engine::PointerEventData& e) {
  if (IsPressed()) return;  // a second finger on a held stick is ignored
  m_PointerId = e.pointerId;
  // Keys still held when the finger lifts then count as fresh external input, so a background
  // hidden at rest is placed and shown again.
  m_External = false;
  OnDrag(e);
  Raise(onPointerDown);
}

void Joystick::OnDrag(engine::PointerEventData& e) {
  if (e.pointerId != m_PointerId) return;
  auto* bg = background.Get();
  if (!bg) return;
  Vector2 local;
  if (!bg->ScreenPointToLocalPoint(e.position, local)) return;
  // Local space is canvas units about the background's centre, y up, so the root's scale
  // factor and a camera are already accounted for.
  Vector2 radius = bg->LocalRect().Size() * 0.5f;
  if (radius.x <= 0 || radius.y <= 0) return;
  // Scaled so that the rim is 1: on a background 200 units wide, a touch 50 units right of the
  // centre gives x = 0.5.
  ApplyOffset({local.x / radius.x, local.y / radius.y});
  Raise(onDrag);
}

void Joystick::ApplyOffset(Vector2 offset) {
  auto* bg = background.Get();
  Vector2 radius = bg ? bg->LocalRect().Size() * 0.5f : Vector2{1, 1};
  input = offset;
  // The unused axis is cleared before the length is taken, so it cannot weaken the other: (2, 2)
  // on a horizontal stick ends as (1, 0), not (0.71, 0).
  if (axisOptions == ::AxisOptions::Horizontal) input.y = 0;
  if (axisOptions == ::AxisOptions::Vertical) input.x = 0;
  float magnitude = input.Magnitude();
  HandleInput(magnitude, magnitude > 0 ? input / magnitude : Vector2{}, radius);
  if (auto* h = handle.Get()) h->SetAnchoredPosition({input.x * radius.x * handleRange, input.y * radius.y * handleRange});
}

// Nothing is rescaled past the dead zone: with 0.2, a length of 0.2 reads as zero while 0.21 stays
// 0.21.
void Joystick::HandleInput(float magnitude, Vector2 normalised, Vector2) {
  if (magnitude > deadZone) {
    if (magnitude > 1) input = normalised;
  } else {
    input = {0, 0};
  }
}

void Joystick::OnPointerUp(engine::PointerEventData& e) {
  if (e.pointerId != m_PointerId) return;
  // Cleared before the handlers run, so they already see the stick as not pressed.
  m_PointerId = kNoPointer;
  Release();
  Raise(onPointerUp);
}

void Joystick::Release() {
  input = {0, 0};
  if (auto* h = handle.Get()) h->SetAnchoredPosition({0, 0});
}

void Joystick::SetExternalInput(Vector2 value) {
  if (IsPressed()) return;
  bool active = value.x != 0 || value.y != 0;
  if (!active) {
    // Only the first zero after external input resets the stick; further zeros change nothing.
    if (m_External) {
      m_External = false;
      Release();
      if (HidesAtRest()) ShowBackground(false);
    }
    return;
  }
  if (!m_External) {
    m_External = true;
    if (HidesAtRest()) {
      if (auto* bg = background.Get()) bg->SetAnchoredPosition(RestPosition());
      ShowBackground(true);
    }
  }
  // Keyboard diagonals come in as (1, 1): the same clamp as a finger beyond the rim.
  ApplyOffset(value);
  // An override of HandleInput may leave the length above 1; this caps the axes that are read,
  // after the knob has been placed.
  if (input.Magnitude() > 1) input = input.Normalized();
}

Vector2 Joystick::ScreenPointToAnchoredPosition(Vector2 screenPoint) const {
  auto* rect = baseRect.Get();
  auto* bg = background.Get();
  Vector2 local;
  if (!rect || !bg || !rect->ScreenPointToLocalPoint(screenPoint, local)) return {0, 0};
  Vector2 size = rect->LocalRect().Size();
  Vector2 anchor = bg->AnchorMax();
  Vector2 pivot = rect->Pivot();
  // Turns a point measured from the pivot into one measured from the background's anchor. In a
  // rectangle 400 wide with pivot 0.5 and anchor 0, local x = -100 becomes -100 - 0 + 200 = 100.
  return local - Vector2{anchor.x * size.x, anchor.y * size.y} + Vector2{pivot.x * size.x, pivot.y * size.y};
}

void Joystick::ShowBackground(bool show) {
  if (auto* bg = background.Get()) bg->GetGameObject().SetActive(show);
}

float Joystick::SnapFloat(float value, ::AxisOptions snapAxis) const {
  if (value == 0) return 0;
  float sign = value > 0 ? 1.0f : -1.0f;
  if (axisOptions != ::AxisOptions::Both) return sign;
  float len = input.Magnitude();
  if (len <= 0) return 0;
  // Angle from straight up, 0 to 180 degrees, alike for left and right. The clamp keeps rounding
  // from pushing the ratio outside what acos accepts. Input (0.3, 0.9) lies at about 18 degrees,
  // so horizontal snaps to 0 and vertical to 1; at 45 degrees both snap to 1.
  float angle = std::acos(std::clamp(input.y / len, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
  if (snapAxis == ::AxisOptions::Horizontal) return (angle < 22.5f || angle > 157.5f) ? 0.0f : sign;
  return (angle > 67.5f && angle < 112.5f) ? 0.0f : sign;
}

void Joystick::Raise(const std::vector<std::function<void()>>& handlers) {
  // A handler may add another; walk the length as it was.
  for (size_t i = 0, n = handlers.size(); i < n; ++i) handlers[i]();
}
