/*
 * Moves a content rectangle behind a viewport by drag, wheel, inertia and a spring back from the
 * edges. Input and LateUpdate propose an anchored position, CalculateOffset tells how far that
 * leaves a gap at an edge, and SetContentAnchoredPosition applies it and calls OnContentMoved.
 * During a drag LateUpdate only measures velocity; after the release it spends that velocity.
 * ShiftContent lets a subclass move the content without disturbing either.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"

namespace engine {

QM_REGISTER_COMPONENT(ScrollRect);

namespace {

// Turns a distance past the edge into a shorter visible one that nears viewSize but does not reach
// it: 100 units over in a view of 400 show as about 48.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring toward `target` (the pull back past an edge).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Stops at the target instead of swinging past it, which also brings the velocity to 0. The
  // division needs dt above 0; LateUpdate returns early otherwise.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}

float& Axis(Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float AxisOf(Vector2 v, int a) { return a == 0 ? v.x : v.y; }

}  // namespace

void ScrollRect::Reflect(FieldVisitor& v) {
  v("content", m_Content);
  v("viewport", m_Viewport);
  v("horizontal", m_Horizontal);
  v("vertical", m_Vertical);
  v("movementType", m_MovementType);
  v("elasticity", m_Elasticity);
  v("inertia", m_Inertia);
  v("decelerationRate", m_DecelerationRate);
  v("scrollSensitivity", m_ScrollSensitivity);
}

void ScrollRect::Awake() {
  // Must come first: with no viewport set, Viewport() falls back to this object's own
  // RectTransform.
  RectTransform::Ensure(GetGameObject());
  GameObject& view = Viewport()->GetGameObject();
  if (!view.GetComponent<RectMask2D>()) view.AddComponent<RectMask2D>();
  // Offsets are measured in the viewport's space but added to the content's anchored position,
  // which is in its parent's units; the two agree when the viewport is that parent.
  if (m_Content && m_Content->GetGameObject().Parent() != &view)
    Log::Warning(fmt::format("UI: scroll rect \"{}\": its content \"{}\" is not a child of its viewport \"{}\"; scrolling will be off",
                             Name(), m_Content->Name(), view.Name()));
}

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = m_Viewport.Get()) return v;
  return GetGameObject().GetComponent<RectTransform>();
}

void ScrollRect::SetViewport(RectTransform* viewport) {
  m_Viewport = viewport;
  if (viewport && !viewport->GetGameObject().GetComponent<RectMask2D>()) viewport->GetGameObject().AddComponent<RectMask2D>();
}

Rect ScrollRect::ViewBounds() const {
  RectTransform* v = Viewport();
  return v ? v->LocalRect() : Rect();
}

Rect ScrollRect::ContentBounds() {
  RectTransform* content = m_Content.Get();
  RectTransform* view = Viewport();
  if (!content || !view) return Rect();
  Affine2D viewInv;
  view->LocalToCanvas().Inverse(viewInv);
  Rect r = content->LocalRect();
  Affine2D m = viewInv * content->LocalToCanvas();
  Vector2 a = m.Apply({r.x, r.y}), b = m.Apply({r.x + r.width, r.y + r.height});
  return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// Returns the correction that closes the gap left after moving the content by `delta`. With the
// view's top at 0 and the content's top at 0, a delta of -30 in y gives +30.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) {
  Vector2 offset;
  if (m_MovementType == MovementType::Unrestricted || !m_Content) return offset;
  Rect view = ViewBounds();
  Rect content = ContentBounds();
  const Vector2 pivot = m_Content->Pivot();
  for (int a = 0; a < 2; ++a) {
    if (a == 0 ? !m_Horizontal : !m_Vertical) continue;
    float cMin = AxisOf(content.Min(), a) + AxisOf(delta, a), cMax = AxisOf(content.Max(), a) + AxisOf(delta, a);
    const float vMin = AxisOf(view.Min(), a), vMax = AxisOf(view.Max(), a);
    // Content smaller than the view keeps its place about its pivot.
    const float extra = (vMax - vMin) - (cMax - cMin);
    // Short content is padded to the view's length, split by the pivot. With 300 to spare and
    // pivot 1, all 300 go below the minimum edge, so the content rests against the top or right.
    // After this at most one edge can show a gap.
    if (extra > 0) {
      cMin -= extra * AxisOf(pivot, a);
      cMax += extra * (1.0f - AxisOf(pivot, a));
    }
    if (a == 0) {
      if (cMin > vMin) offset.x = vMin - cMin;
      else if (cMax < vMax) offset.x = vMax - cMax;
    } else {
      if (cMax < vMax) offset.y = vMax - cMax;
      else if (cMin > vMin) offset.y = vMin - cMin;
    }
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = m_Content.Get();
  if (!c) return;
  Vector2 old = c->AnchoredPosition();
  if (!m_Horizontal) position.x = old.x;
  if (!m_Vertical) position.y = old.y;
  if (position == old) return;
  c->SetAnchoredPosition(position);
  OnContentMoved();
}

// The drag start and the previous position move along, so a running drag goes on from the new
// place and LateUpdate does not take the jump for speed. OnContentMoved is not called.
void ScrollRect::ShiftContent(Vector2 delta) {
  RectTransform* c = m_Content.Get();
  if (!c) return;
  c->SetAnchoredPosition(c->AnchoredPosition() + delta);
  m_ContentStartPosition += delta;
  m_PrevPosition += delta;
}

void ScrollRect::OnPointerDown(PointerEventData&) { m_Velocity = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* view = Viewport();
  if (!m_Content || !view) return;
  // From where the finger went down, so the content does not lag by the drag threshold.
  if (!view->ScreenPointToLocalPoint(e.pressPosition, m_PointerStartLocal)) return;
  m_ContentStartPosition = m_Content->AnchoredPosition();
  m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* view = Viewport();
  if (!m_Dragging || !m_Content || !view) return;
  Vector2 local;
  if (!view->ScreenPointToLocalPoint(e.position, local)) return;
  // Computed from the drag's start rather than added up per event, so pulling back from past an
  // edge retraces the same path.
  Vector2 position = m_ContentStartPosition + (local - m_PointerStartLocal);
  Vector2 offset = CalculateOffset(position - m_Content->AnchoredPosition());
  position += offset;
  // The position is now held at the edge; elastic movement gives part of the overshoot back.
  // Clamped movement keeps the full correction.
  if (m_MovementType == MovementType::Elastic) {
    Rect view = ViewBounds();
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { m_Dragging = false; }

void ScrollRect::Update() {
  Input* in = Engine::Current().FindModule<Input>();
  if (!in || in->MouseScroll() == 0.0f || !m_Content) return;
  GameObject* hit = UIModule::Get().Raycast(in->MousePosition());
  bool over = false;
  for (GameObject* g = hit; g && !over; g = g->Parent()) over = g == &GetGameObject();
  if (!over) return;
  Vector2 delta{0, 0};
  // Wheel away from the user shows what lies above (or to the left).
  if (m_Vertical)
    delta.y = -in->MouseScroll() * m_ScrollSensitivity;
  else
    delta.x = in->MouseScroll() * m_ScrollSensitivity;
  Vector2 position = m_Content->AnchoredPosition() + delta;
  // Elastic content may pass the edge here; LateUpdate springs it back.
  if (m_MovementType == MovementType::Clamped) position += CalculateOffset(position - m_Content->AnchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* content = m_Content.Get();
  if (!content) return;
  const float dt = Engine::Current().GetClock().UnscaledDeltaTime();
  if (dt <= 0.0f) return;
  Vector2 offset = CalculateOffset({0, 0});
  if (!m_Dragging && (offset != Vector2{0, 0} || m_Velocity != Vector2{0, 0})) {
    Vector2 position = content->AnchoredPosition();
    for (int a = 0; a < 2; ++a) {
      float& v = Axis(m_Velocity, a);
      if (m_MovementType == MovementType::Elastic && AxisOf(offset, a) != 0.0f) {
        float& p = Axis(position, a);
        p = SmoothDamp(p, p + AxisOf(offset, a), v, m_Elasticity, dt);
        if (std::fabs(v) < 1.0f) v = 0.0f;
      } else if (m_Inertia) {
        // The rate is the share of speed kept after one second, whatever the frame rate: at 0.1,
        // 1000 units per second fall to 100 in a second.
        v *= std::pow(m_DecelerationRate, dt);
        if (std::fabs(v) < 1.0f) v = 0.0f;
        Axis(position, a) += v * dt;
      } else {
        v = 0.0f;
      }
    }
    if (m_MovementType == MovementType::Clamped) position += CalculateOffset(position - content->AnchoredPosition());
    SetContentAnchoredPosition(position);
  }
  if (m_Dragging && m_Inertia) {
    Vector2 newVelocity = (content->AnchoredPosition() - m_PrevPosition) / dt;
    // Blends toward the latest speed so one uneven frame does not decide the throw. At dt = 0.02
    // the share is 0.2; the cap of 1 keeps long frames from overshooting.
    m_Velocity = m_Velocity + (newVelocity - m_Velocity) * std::min(dt * 10.0f, 1.0f);
  }
  // Also stored when no drag is on, so a new drag's first measurement leaves out earlier movement.
  m_PrevPosition = content->AnchoredPosition();
}

// 0 means the left or bottom edges meet, 1 the right or top ones. A view from 0 to 400 over
// content from -150 to 850 hides 600, giving 150 / 600 = 0.25.
float ScrollRect::NormalizedPosition(int axis) {
  Rect view = ViewBounds(), content = ContentBounds();
  float hidden = AxisOf(content.Size(), axis) - AxisOf(view.Size(), axis);
  if (hidden <= 0.0f) return AxisOf(view.Min(), axis) > AxisOf(content.Min(), axis) ? 1.0f : 0.0f;
  return (AxisOf(view.Min(), axis) - AxisOf(content.Min(), axis)) / hidden;
}

// The inverse of NormalizedPosition: in that example a value of 1 wants the content's minimum at
// -600 and moves it by -450. It writes the position directly, so it also works on an axis closed
// to scrolling, and OnContentMoved runs even when nothing moved.
void ScrollRect::SetNormalizedPosition(int axis, float value) {
  if (!m_Content) return;
  Rect view = ViewBounds(), content = ContentBounds();
  float hidden = AxisOf(content.Size(), axis) - AxisOf(view.Size(), axis);
  float wantedMin = AxisOf(view.Min(), axis) - value * std::max(hidden, 0.0f);
  Vector2 p = m_Content->AnchoredPosition();
  Axis(p, axis) += wantedMin - AxisOf(content.Min(), axis);
  m_Content->SetAnchoredPosition(p);
  m_Velocity = {0, 0};
  OnContentMoved();
}

}  // namespace engine
