/*
 * Works out where a UI object lies by walking up to its canvas and applying each rectangle on the
 * way back down. Resolve does that walk and yields a rectangle in the object's own space plus a
 * map to the canvas, and the position and bounds queries build on those two. Nothing is cached, so
 * a changed anchor, size or Transform shows in the next query. ResolvedSize repeats the walk for
 * sizes alone and must keep to the same rules as Resolve.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

QM_REGISTER_COMPONENT(RectTransform);

void RectTransform::Reflect(FieldVisitor& v) {
  v("anchorMin", m_AnchorMin);
  v("anchorMax", m_AnchorMax);
  v("pivot", m_Pivot);
  v("anchoredPosition", m_AnchoredPosition);
  v("sizeDelta", m_SizeDelta);
}

RectTransform& RectTransform::Ensure(GameObject& go) {
  if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
  return *go.AddComponent<RectTransform>();
}

RectTransform* RectTransform::Create(const std::string& name, Transform* parent) {
  GameObject* go = GameObject::Create(name);
  auto* rt = go->AddComponent<RectTransform>();
  if (parent) go->GetTransform().SetParent(parent, false);
  return rt;
}

void RectTransform::StretchToParent() {
  m_AnchorMin = {0, 0};
  m_AnchorMax = {1, 1};
  m_SizeDelta = {0, 0};
  m_AnchoredPosition = {0, 0};
}

// Solves SizeWithin for the size delta on one axis: with anchors 0 and 1 in a parent 800 wide, a
// size of 300 stores -500. The result fits the parent's present size, so a stretched element
// changes length again when its parent does.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect parentRect;
  Affine2D unused;
  GameObject* parent = GetGameObject().Parent();
  if (parent) Resolve(*parent, parentRect, unused);
  if (axis == 0)
    m_SizeDelta.x = size - (m_AnchorMax.x - m_AnchorMin.x) * parentRect.width;
  else
    m_SizeDelta.y = size - (m_AnchorMax.y - m_AnchorMin.y) * parentRect.height;
}

RectTransform::Placement RectTransform::ComputePlacement(const Rect& parentRect) const {
  const Vector2 span{m_AnchorMax.x - m_AnchorMin.x, m_AnchorMax.y - m_AnchorMin.y};
  const Vector2 size = SizeWithin({parentRect.width, parentRect.height});
  Placement p;
  p.rect = Rect(-size.x * m_Pivot.x, -size.y * m_Pivot.y, size.x, size.y);
  const Transform& t = GetTransform();
  const Vector3& lp = t.LocalPosition();
  // The pivot sits at its own fraction of the anchor span. In a parent starting at x = -400 and
  // 800 wide, anchors 0 to 1 with pivot 0.25 give -400 + 800 * 0.25 = -200, before the two offsets
  // are added.
  Vector2 pos{parentRect.x + parentRect.width * (m_AnchorMin.x + span.x * m_Pivot.x) + m_AnchoredPosition.x + lp.x,
              parentRect.y + parentRect.height * (m_AnchorMin.y + span.y * m_Pivot.y) + m_AnchoredPosition.y + lp.y};
  const Vector3& s = t.LocalScale();
  float angle = 0.0f;
  const Quaternion& q = t.LocalRotation();
  // Only the turn about z matters on a flat canvas; skip the Euler conversion when there is none.
  if (std::fabs(q.x) > 1e-6f || std::fabs(q.y) > 1e-6f || std::fabs(q.z) > 1e-6f) angle = t.LocalEulerAngles().z;
  p.toParent = Affine2D::TRS(pos, angle, {s.x, s.y});
  return p;
}

bool RectTransform::Resolve(const GameObject& go, Rect& rect, Affine2D& toCanvas) {
  // A canvas ends the walk, even one nested below another. Its local space is centred while canvas
  // coordinates start at the bottom-left, hence the half-size shift: at 1920 x 1080 the corner
  // (-960, -540) maps to (0, 0).
  if (const Canvas* canvas = go.GetComponent<Canvas>()) {
    Vector2 size = canvas->CanvasSize();
    rect = Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
    toCanvas = Affine2D::Translation({size.x * 0.5f, size.y * 0.5f});
    return true;
  }
  const GameObject* parent = go.Parent();
  bool underCanvas = false;
  if (parent) {
    underCanvas = Resolve(*parent, rect, toCanvas);
  } else {
    // Not under a canvas: lay out against a reference-sized rectangle, so sizes still add up.
    Vector2 screen{1920.0f, 1080.0f};
    rect = Rect(0, 0, screen.x, screen.y);
    toCanvas = Affine2D{};
  }
  // Here rect and toCanvas still describe the parent. An object without a RectTransform passes
  // both on unchanged, so its own Transform has no effect on layout.
  if (const auto* rt = go.GetComponent<RectTransform>()) {
    Placement p = rt->ComputePlacement(rect);
    rect = p.rect;
    // The order matters: a point goes through the element's own map first, then the parent's.
    toCanvas = toCanvas * p.toParent;
  }
  return underCanvas;
}

namespace {
// The size of the rectangle Resolve gives `go`. A size depends on the sizes above it alone,
// not on where anything sits, so the walk up leaves the placements out (a joystick asks
// for its rim's size every frame).
Vector2 ResolvedSize(const GameObject& go) {
  if (const Canvas* canvas = go.GetComponent<Canvas>()) return canvas->CanvasSize();
  const GameObject* parent = go.Parent();
  // Not under a canvas: the reference-sized rectangle, as Resolve lays out against.
  const Vector2 within = parent ? ResolvedSize(*parent) : Vector2{1920.0f, 1080.0f};
  const auto* rt = go.GetComponent<RectTransform>();
  return rt ? rt->SizeWithin(within) : within;
}
}  // namespace

Rect RectTransform::LocalRect() const {
  const GameObject& go = GetGameObject();
  if (const Canvas* canvas = go.GetComponent<Canvas>()) {
    const Vector2 size = canvas->CanvasSize();
    return Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
  }
  const GameObject* parent = go.Parent();
  const Vector2 within = parent ? ResolvedSize(*parent) : Vector2{1920.0f, 1080.0f};
  const RectTransform* rt = go.GetComponent<RectTransform>();  // the one Resolve places by
  if (!rt) rt = this;
  const Vector2 size = rt->SizeWithin(within);
  return Rect(-size.x * rt->m_Pivot.x, -size.y * rt->m_Pivot.y, size.x, size.y);
}

Affine2D RectTransform::LocalToCanvas() const {
  Rect r;
  Affine2D m;
  Resolve(GetGameObject(), r, m);
  return m;
}

namespace {
// Takes all four corners because a turned rectangle can have its extremes at any of them: 100 x
// 100 turned by 45 degrees needs about 141 x 141.
Rect Bounds(const Rect& r, const Affine2D& m) {
  Vector2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x + r.width, r.y + r.height}),
                  m.Apply({r.x, r.y + r.height})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace

Rect RectTransform::WorldRect() const {
  Rect r;
  Affine2D m;
  Resolve(GetGameObject(), r, m);
  return Bounds(r, m);
}

Rect RectTransform::ScreenRect() const {
  Rect r;
  Affine2D m;
  Resolve(GetGameObject(), r, m);
  if (Canvas* c = GetCanvas()) m = c->CanvasToScreenMap() * m;
  return Bounds(r, m);
}

Vector2 RectTransform::ScreenPosition() const {
  Vector2 p = LocalToCanvas().Apply({0, 0});
  if (Canvas* c = GetCanvas()) return c->CanvasToScreen(p);
  return p;
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const {
  Canvas* canvas = GetCanvas();
  localPoint = {0, 0};
  if (!canvas) return false;
  Affine2D inv;
  // A zero scale on the way up to the canvas leaves no inverse; localPoint then stays (0, 0), so
  // callers must check the result.
  if (!LocalToCanvas().Inverse(inv)) return false;
  localPoint = inv.Apply(canvas->ScreenToCanvas(screenPoint));
  return true;
}

Canvas* RectTransform::GetCanvas() const { return GetGameObject().GetComponentInParent<Canvas>(); }

}  // namespace engine
