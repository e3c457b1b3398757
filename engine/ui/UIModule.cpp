#include "engine/ui/UIModule.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UIRenderContext.h"

namespace engine {

namespace {

const char* const kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

bool Blocks(const GameObject& go) {
  auto* cg = go.GetComponent<CanvasGroup>();
  return !(cg && cg->Enabled() && !cg->BlocksRaycasts());
}

// The nearest object from `go` upwards with an active, enabled component implementing I.
template <class I>
GameObject* FindHandler(GameObject* go) {
  for (GameObject* g = go; g; g = g->Parent())
    for (auto& c : g->Components())
      if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) return g;
  return nullptr;
}

// Calls `fn` on every active, enabled component of `go` implementing I, by the scene
// tree's walk rule (a component a handler adds waits for the next event).
template <class I, class F>
void Send(GameObject* go, F&& fn) {
  if (!go || !go->IsAlive()) return;
  SceneTree::ForEachComponent(*go, [&](Component& c) {
    auto* h = dynamic_cast<I*>(&c);
    if (h && c.IsActiveAndEnabled()) Engine::Current().Guard(&c, [&] { fn(*h); });
  });
}

bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* go) {
  for (const GameObject* g = go; g; g = g->Parent())
    if (g == ancestor) return true;
  return false;
}

Rect ScreenBounds(const Rect& r, const Affine2D& m) {
  Vector2 a = m.Apply({r.x, r.y}), b = m.Apply({r.x + r.width, r.y + r.height});
  Vector2 c = m.Apply({r.x + r.width, r.y}), d = m.Apply({r.x, r.y + r.height});
  float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
  float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Intersection of a clip (width <= 0: none) with a rectangle; `empty` tells when nothing is
// left, since an empty clip rectangle would read as "no clipping" in the draw list.
Rect Intersect(const Rect& a, const Rect& b, bool& empty) {
  if (a.width <= 0 || a.height <= 0) {
    empty = false;
    return b;
  }
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  empty = x1 <= x0 || y1 <= y0;
  return Rect(x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f));
}

// Moves rect/toCanvas from the parent's to `go`'s; a canvas is the root of its own space.
void Place(const GameObject& go, Rect& rect, Affine2D& toCanvas) {
  if (go.GetComponent<Canvas>()) {
    RectTransform::Resolve(go, rect, toCanvas);
  } else if (auto* rt = go.GetComponent<RectTransform>()) {
    auto p = rt->ComputePlacement(rect);
    rect = p.rect;
    toCanvas = toCanvas * p.toParent;
  }
}

}  // namespace

// Room for every component type a game's screens use, so a panel coming up in play adds
// its types to the layout's list without allocating.
UIModule::UIModule() { m_LayoutTypes.reserve(256); }
UIModule::~UIModule() = default;

UIModule& UIModule::Get() { return Engine::Current().GetModule<UIModule>(); }

Font& UIModule::DefaultFont() {
  if (!m_Font) {
    const char* env = std::getenv("QM_FONT");
    std::string path = !m_FontPath.empty() ? m_FontPath : (env && *env ? env : kDefaultFont);
    m_Font = std::make_unique<Font>(path);
  }
  return *m_Font;
}

void UIModule::SetFontPath(const std::string& path) {
  m_FontPath = path;
  m_Font.reset();
  ++m_FontEpoch;  // texts lay out again against the new face on their next draw
}

void UIModule::RegisterCanvas(Canvas& c) {
  if (std::find(m_Canvases.begin(), m_Canvases.end(), &c) == m_Canvases.end()) m_Canvases.push_back(&c);
}

void UIModule::UnregisterCanvas(Canvas& c) { std::erase(m_Canvases, &c); }

void UIModule::SortCanvases() {
  // Insertion sort: stable, and unlike std::stable_sort it needs no temporary buffer, so a
  // frame allocates nothing; there are only ever a few canvases.
  m_Sorted.assign(m_Canvases.begin(), m_Canvases.end());
  for (size_t i = 1; i < m_Sorted.size(); ++i)
    for (size_t j = i; j > 0 && m_Sorted[j - 1]->SortOrder() > m_Sorted[j]->SortOrder(); --j) std::swap(m_Sorted[j - 1], m_Sorted[j]);
}

// ---------------------------------------------------------------- hit testing

GameObject* UIModule::HitTest(GameObject& go, const Rect& parentRect, const Affine2D& parentToCanvas, Vector2 canvasPoint) {
  if (!go.ActiveSelf() || !Blocks(go)) return nullptr;
  Rect rect = parentRect;
  Affine2D toCanvas = parentToCanvas;
  Place(go, rect, toCanvas);
  Affine2D inv;
  bool invertible = toCanvas.Inverse(inv);
  Vector2 local = inv.Apply(canvasPoint);
  if (auto* mask = go.GetComponent<RectMask2D>(); mask && mask->Enabled() && (!invertible || !rect.Contains(local)))
    return nullptr;
  const auto& children = go.Children();
  for (size_t i = children.size(); i-- > 0;) {
    GameObject& ch = *children[i];
    if (ch.GetComponent<Canvas>()) continue;  // a root of its own
    if (GameObject* hit = HitTest(ch, rect, toCanvas, canvasPoint)) return hit;
  }
  if (!invertible || !rect.Contains(local)) return nullptr;
  for (auto& c : go.Components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (g && g->Enabled() && g->RaycastTarget() && g->IsRaycastLocationValid(local, rect)) return &go;
  }
  return nullptr;
}

GameObject* UIModule::Raycast(Vector2 screenPoint) {
  SortCanvases();
  for (size_t i = m_Sorted.size(); i-- > 0;) {
    Canvas* canvas = m_Sorted[i];
    if (!canvas->IsActiveAndEnabled()) continue;
    if (GameObject* hit = HitTest(canvas->GetGameObject(), Rect(), Affine2D{}, canvas->ScreenToCanvas(screenPoint))) return hit;
  }
  return nullptr;
}

// ---------------------------------------------------------------- pointer events

UIModule::PointerState& UIModule::StateFor(int id) {
  for (auto& s : m_Pointers)
    if (s.id == id) return s;
  PointerState s;
  s.id = id;
  s.data.pointerId = id;
  m_Pointers.push_back(std::move(s));
  return m_Pointers.back();
}

void UIModule::ReleaseState(int id) {
  std::erase_if(m_Pointers, [id](const PointerState& s) { return s.id == id; });
}

bool UIModule::IsPointerOverUI(int pointerId) const {
  for (auto& s : m_Pointers)
    if (s.id == pointerId) return s.hovered.Get() != nullptr;
  return false;
}

void UIModule::OnInput() {
  if (!Engine::Current().FindModule<Input>()) return;
  const auto& events = Engine::Current().GetModule<Input>().PointerEvents();
  bool mouseMoved = false;
  if (!events.empty()) {
    UpdateLayout();
    for (const PointerEvent& ev : events) {
      ProcessEvent(ev);
      mouseMoved = mouseMoved || ev.pointerId == PointerEvent::kMouse;
    }
  }
  // A resting mouse still enters and leaves widgets that open, close or move under it.
  if (!mouseMoved)
    for (auto& s : m_Pointers)
      if (s.id == PointerEvent::kMouse) {
        GameObject* hit = Raycast(s.data.position);
        if (hit != s.hovered.Get()) {
          s.data.delta = {0, 0};
          s.data.pointerCurrentRaycast = hit;
          UpdateHover(s, hit);
        }
      }
}

void UIModule::ProcessEvent(const PointerEvent& ev) {
  PointerState& s = StateFor(ev.pointerId);
  PointerEventData& d = s.data;
  d.delta = ev.position - d.position;
  d.position = ev.position;
  GameObject* hit = Raycast(ev.position);
  d.pointerCurrentRaycast = hit;
  const int id = ev.pointerId;
  switch (ev.phase) {
    case PointerPhase::Down:
      if (s.pressed) Release(s, hit, true);  // a lost up: end the old press first
      d.delta = {0, 0};
      UpdateHover(s, hit);
      Press(s, hit);
      break;
    case PointerPhase::Move:
      UpdateHover(s, hit);
      if (s.pressed) Move(s);
      break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      if (s.pressed) Release(s, hit, ev.phase == PointerPhase::Cancel);
      // A lifted finger leaves whatever it was over; the mouse stays where it is.
      if (id != PointerEvent::kMouse) {
        UpdateHover(StateFor(id), nullptr);
        ReleaseState(id);
      }
      break;
  }
}

void UIModule::UpdateHover(PointerState& s, GameObject* hit) {
  GameObject* old = s.hovered.Get();
  if (old == hit) return;
  // Exit everything the pointer left and enter everything it came into, deepest first;
  // objects both chains share (the common ancestors) hear nothing.
  GameObject* common = nullptr;
  if (old && hit)
    for (GameObject* g = hit; g && !common; g = g->Parent())
      if (IsAncestorOrSelf(g, old)) common = g;
  s.hovered = hit;
  for (GameObject* g = old; g && g != common; g = g->Parent())
    Send<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(s.data); });
  for (GameObject* g = hit; g && g != common; g = g->Parent())
    Send<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(s.data); });
}

void UIModule::Press(PointerState& s, GameObject* hit) {
  PointerEventData& d = s.data;
  s.pressed = true;
  d.pressPosition = d.position;
  d.eligibleForClick = true;
  d.dragging = false;
  GameObject* down = FindHandler<IPointerDownHandler>(hit);
  GameObject* click = FindHandler<IPointerClickHandler>(hit);
  s.clickTarget = click;
  d.pointerPress = down ? down : click;
  d.pointerDrag = FindHandler<IDragHandler>(hit);
  if (down) Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void UIModule::Move(PointerState& s) {
  PointerEventData& d = s.data;
  GameObject* drag = d.pointerDrag.Get();
  if (!drag) return;
  if (!d.dragging && Vector2::Distance(d.position, d.pressPosition) >= m_DragThreshold) {
    d.dragging = true;
    Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    // A drag taken over by another object (a scroll view under a button) ends the press.
    GameObject* press = d.pointerPress.Get();
    if (press && press != drag) {
      Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      d.pointerPress = nullptr;
      d.eligibleForClick = false;
    }
  }
  if (d.dragging) Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void UIModule::Release(PointerState& s, GameObject* hit, bool cancelled) {
  PointerEventData& d = s.data;
  if (GameObject* press = d.pointerPress.Get())
    Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  GameObject* click = s.clickTarget.Get();
  if (!cancelled && d.eligibleForClick && click && FindHandler<IPointerClickHandler>(hit) == click)
    Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (d.dragging)
    if (GameObject* drag = d.pointerDrag.Get()) Send<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  s.pressed = false;
  d.dragging = false;
  d.eligibleForClick = false;
  d.pointerPress = nullptr;
  d.pointerDrag = nullptr;
  s.clickTarget = nullptr;
}

// ---------------------------------------------------------------- layout

void UIModule::OnLateUpdate() { UpdateLayout(); }

ILayoutController* UIModule::AsLayoutController(Component& c) {
  const std::type_info* type = &typeid(c);
  // Whether a type is a layout controller is a fact of the type: a small table by the
  // type's address answers most asks before the list of known types is searched.
  struct Slot {
    const std::type_info* type = nullptr;
    bool is = false;
  };
  constexpr size_t kSlots = 64;
  thread_local Slot slots[kSlots];
  Slot& slot = slots[(reinterpret_cast<uintptr_t>(type) >> 4) % kSlots];
  if (slot.type == type) return slot.is ? dynamic_cast<ILayoutController*>(&c) : nullptr;
  for (const auto& [known, is] : m_LayoutTypes)
    if (known == type) {
      slot = {type, is};
      return is ? dynamic_cast<ILayoutController*>(&c) : nullptr;
    }
  auto* lc = dynamic_cast<ILayoutController*>(&c);
  m_LayoutTypes.emplace_back(type, lc != nullptr);
  slot = {type, lc != nullptr};
  return lc;
}

void UIModule::LayoutTree(GameObject& go) {
  if (!go.ActiveSelf()) return;
  // try/catch rather than Engine::Guard: a std::function per call would allocate every frame.
  auto apply = [](Component* c, ILayoutController* lc) {
    try {
      lc->ApplyLayout();
    } catch (...) {
      Engine::Current().ReportException(c, std::current_exception());
    }
  };
  // Priority 0 first, then 1, each in component order. The first walk notes where the
  // later controllers sit, so most objects (none at all) are looked at once; if the first
  // walk changed the object's component list, the second walk looks at every one again.
  const auto& components = go.Components();
  const size_t before = components.size();
  constexpr size_t kNoted = 8;
  size_t later[kNoted];
  size_t noted = 0;
  bool overflow = false;
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    auto* lc = AsLayoutController(*c);
    if (!lc) continue;
    if (lc->LayoutPriority() != 0) {
      if (noted < kNoted) later[noted++] = i;
      else overflow = true;
      continue;
    }
    if (c->Enabled()) apply(c, lc);
  }
  if (overflow || components.size() != before) {
    for (size_t i = 0; i < components.size(); ++i) {
      Component* c = components[i].get();
      auto* lc = AsLayoutController(*c);
      if (lc && c->Enabled() && lc->LayoutPriority() == 1) apply(c, lc);
    }
  } else {
    for (size_t k = 0; k < noted && later[k] < components.size(); ++k) {
      Component* c = components[later[k]].get();
      auto* lc = AsLayoutController(*c);
      if (lc && c->Enabled() && lc->LayoutPriority() == 1) apply(c, lc);
    }
    // Components a later controller added meanwhile are looked at too, as a full walk would.
    for (size_t i = before; i < components.size(); ++i) {
      Component* c = components[i].get();
      auto* lc = AsLayoutController(*c);
      if (lc && c->Enabled() && lc->LayoutPriority() == 1) apply(c, lc);
    }
  }
  for (size_t i = 0; i < go.Children().size(); ++i) LayoutTree(*go.Children()[i]);
}

void UIModule::UpdateLayout() {
  SortCanvases();
  if (ILayoutController::Alive() == 0) return;
  for (Canvas* c : m_Sorted)
    if (c->IsActiveAndEnabled()) LayoutTree(c->GetGameObject());
}

// ---------------------------------------------------------------- drawing

void UIModule::DrawTree(GameObject& go, const Rect& parentRect, const Affine2D& parentToCanvas, const Affine2D& canvasToScreen,
                        Rect clip, float alpha, UIRenderContext& ctx) {
  if (!go.ActiveSelf()) return;
  Rect rect = parentRect;
  Affine2D toCanvas = parentToCanvas;
  Place(go, rect, toCanvas);
  if (auto* cg = go.GetComponent<CanvasGroup>(); cg && cg->Enabled()) alpha *= std::clamp(cg->Alpha(), 0.0f, 1.0f);
  if (alpha <= 0.0f) return;
  Affine2D toScreen = canvasToScreen * toCanvas;
  if (auto* mask = go.GetComponent<RectMask2D>(); mask && mask->Enabled()) {
    bool empty = false;
    clip = Intersect(clip, ScreenBounds(rect, toScreen), empty);
    if (empty) return;
  }
  ctx.toScreen = toScreen;
  ctx.clip = clip;
  ctx.alpha = alpha;
  for (size_t i = 0; i < go.Components().size(); ++i) {
    auto* g = dynamic_cast<Graphic*>(go.Components()[i].get());
    if (g && g->Enabled()) DrawGraphic(*g, rect, ctx);
  }
  for (size_t i = 0; i < go.Children().size(); ++i) {
    GameObject& ch = *go.Children()[i];
    if (ch.GetComponent<Canvas>()) continue;
    DrawTree(ch, rect, toCanvas, canvasToScreen, clip, alpha, ctx);
  }
}

void UIModule::DrawGraphic(Graphic& g, const Rect& rect, UIRenderContext& ctx) {
  DrawList2D& list = *ctx.list;
  GraphicGeometry& kept = g.KeptGeometry();
  bool keyed = false;
  if (m_KeepGeometry) {
    m_Key.Clear();
    m_Key.Add(rect);
    const Affine2D& m = ctx.toScreen;
    for (float f : {m.a, m.b, m.c, m.d, m.tx, m.ty}) m_Key.Add(f);
    m_Key.Add(ctx.clip);
    m_Key.Add(ctx.alpha);
    m_Key.Add(ctx.canvasScale);
    m_Key.Add(g.GetColor());
    m_Key.Add(g.StateTint());
    keyed = g.WriteLookKey(m_Key);
    const bool same = keyed && !m_Rebuild && kept.valid && kept.key == m_Key;
    if (!m_Diverged) {
      if (same && m_Cursor < m_Placed.size() && m_Placed[m_Cursor].graphic == &g) {
        ++m_Cursor;  // already in the list, as it is
        return;
      }
      m_Diverged = true;
      if (m_Cursor < m_Placed.size()) {
        list.TruncateTo(m_Placed[m_Cursor].start);
        m_Placed.resize(m_Cursor);
      }
    }
    m_Placed.push_back({&g, list.Here()});
    if (same) {
      kept.AppendTo(list);
      return;
    }
    kept.valid = false;
  }
  ++m_GraphicsBuilt;
  const DrawList2D::Mark start = list.Here();
  try {
    g.Populate(ctx, rect);
  } catch (...) {
    Engine::Current().ReportException(&g, std::current_exception());
    return;
  }
  if (keyed) {
    kept.Capture(list, start);
    kept.key.Swap(m_Key);
    kept.valid = true;
  }
}

void UIModule::BuildDrawList(DrawList2D& list) {
  SortCanvases();
  UIRenderContext ctx;
  ctx.list = &list;
  ctx.points = &m_Points;
  ctx.points2 = &m_Points2;
  ctx.vertices = &m_Vertices;
  ctx.indices = &m_Indices;
  // A glyph atlas that had to grow or start over while drawing invalidates the texture
  // coordinates already written; a second pass builds every graphic again.
  for (int pass = 0; pass < 2; ++pass) {
    m_GraphicsBuilt = 0;
    m_Rebuild = pass > 0;
    m_Cursor = 0;
    // Without kept geometry the list starts over and the bookkeeping stays as it was.
    m_Diverged = !m_KeepGeometry || m_Rebuild || &list != m_BuiltList || list.Revision() != m_BuiltRevision;
    if (m_Diverged) {
      list.Clear();
      if (m_KeepGeometry) m_Placed.clear();
    }
    const uint64_t generation = m_Font ? m_Font->Generation() : 0;
    for (Canvas* canvas : m_Sorted) {
      if (!canvas->IsActiveAndEnabled()) continue;
      ctx.canvasScale = canvas->ScaleFactor();
      DrawTree(canvas->GetGameObject(), Rect(), Affine2D{}, canvas->CanvasToScreenMap(), Rect(), 1.0f, ctx);
    }
    if (m_KeepGeometry) {
      // Graphics gone from the end of the list.
      if (!m_Diverged && m_Cursor < m_Placed.size()) {
        list.TruncateTo(m_Placed[m_Cursor].start);
        m_Placed.resize(m_Cursor);
      }
      m_BuiltList = &list;
      m_BuiltRevision = list.Revision();
    }
    if ((m_Font ? m_Font->Generation() : 0) == generation) break;
  }
}

void UIModule::OnRender() {
  // The null back end (headless runs) never draws the overlay: building its geometry
  // every frame would only cost time. Layout and input still run as usual.
  if (Engine::HasCurrent())
    if (auto* render = Engine::Current().FindModule<RenderModule>(); !render || !render->Backend().Draws()) {
      Overlay2D::Current().Clear();
      return;
    }
  BuildDrawList(Overlay2D::Current());
}

}  // namespace engine
