/*
 * Moves a focus between the buttons below its object with keys or a gamepad, and draws a frame
 * around the focused one. Update reads a direction and hands it to a focused slider or to Move,
 * which scores the candidate buttons and calls SetFocus; that scrolls the button into view and
 * places the frame. Enabled navigators share one stack, and only the newest live one reads input.
 * The last framed rectangle is remembered, so that focus can pass to a neighbour when its button
 * disappears.
 */
#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/ResetHook.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace engine {

QM_REGISTER_COMPONENT(FocusNavigator);

namespace {

// Enabled navigators, oldest first; the last live one takes the keys.
std::vector<Ref<FocusNavigator>>& Stack() {
  static std::vector<Ref<FocusNavigator>> stack;
  return stack;
}

const ResetHook g_Reset([] { Stack().clear(); });

Rect RectOf(const Component& c) {
  auto* rt = c.GetGameObject().GetComponent<RectTransform>();
  return rt ? rt->WorldRect() : Rect{};
}

constexpr float kStickThreshold = 0.5f;
const Color kFrameColor{1.0f, 0.84f, 0.16f, 1.0f};
constexpr float kFrameWidth = 8.0f;

}  // namespace

void FocusNavigator::Reflect(FieldVisitor& v) {
  v("defaultButton", defaultButton);
  v("framePadding", framePadding);
  v("repeatDelay", repeatDelay);
  v("repeatInterval", repeatInterval);
}

void FocusNavigator::OnEnable() {
  Stack().push_back(this);
}

void FocusNavigator::OnDisable() {
  auto& s = Stack();
  // Removes this navigator wherever it stands in the stack, not just at the end, and drops entries
  // whose navigator is gone.
  s.erase(std::remove_if(s.begin(), s.end(), [this](const Ref<FocusNavigator>& r) { return !r || r.Get() == this; }), s.end());
}

// Searching from the newest end lets a screen opened on top take the keys, and hands them back to
// the one below when it is disabled or hidden.
FocusNavigator* FocusNavigator::Active() {
  auto& s = Stack();
  for (auto it = s.rbegin(); it != s.rend(); ++it)
    if (FocusNavigator* n = it->Get(); n && !n->IsDestroyPending() && n->GetGameObject().ActiveInHierarchy()) return n;
  return nullptr;
}

// Collects depth first, in child order. An inactive object cuts off its whole subtree, while a
// button that is not interactable or has no area is left out but its children are still searched.
void FocusNavigator::CollectCandidates(GameObject& go, std::vector<Button*>& out) const {
  if (!go.ActiveInHierarchy() || go.IsDestroyPending()) return;
  if (&go != &GetGameObject() && go.GetComponent<FocusNavigator>()) return;  // a nested screen's own
  if (auto* b = go.GetComponent<Button>(); b && b->IsInteractable()) {
    Rect r = RectOf(*b);
    if (r.width > 0 && r.height > 0) out.push_back(b);
  }
  for (auto& ch : go.Children()) CollectCandidates(*ch, out);
}

std::vector<Button*> FocusNavigator::Candidates() const {
  std::vector<Button*> out;
  CollectCandidates(GetGameObject(), out);
  return out;
}

Button* FocusNavigator::DefaultButton() const {
  auto list = Candidates();
  // The named button counts only if it is a candidate right now; a disabled or hidden one falls
  // through to the top-left choice.
  if (!defaultButton.empty())
    if (Transform* t = GetTransform().Find(defaultButton))
      if (auto* b = t->GetGameObject().GetComponent<Button>(); b && std::find(list.begin(), list.end(), b) != list.end())
        return b;
  // Top-left: highest first, then leftmost.
  Button* best = nullptr;
  Rect bestRect;
  for (Button* b : list) {
    Rect r = RectOf(*b);
    // Tops within one unit count as the same row, so rounding does not decide: with tops at 500
    // and 500.6 the button further left wins.
    if (!best || r.Max().y > bestRect.Max().y + 1.0f || (std::abs(r.Max().y - bestRect.Max().y) <= 1.0f && r.x < bestRect.x)) {
      best = b;
      bestRect = r;
    }
  }
  return best;
}

Button* FocusNavigator::Nearest(Vector2 from) const {
  Button* best = nullptr;
  float bestDist = std::numeric_limits<float>::max();
  for (Button* b : Candidates()) {
    float d = (RectOf(*b).Center() - from).SqrMagnitude();
    if (d < bestDist) {
      bestDist = d;
      best = b;
    }
  }
  return best;
}

void FocusNavigator::SetFocus(Button* button) {
  m_Focused = button;
  if (button) {
    EnsureFrame();
    // Scrolling comes before PlaceFrame, which reads the button's rectangle.
    if (auto* rt = button->GetGameObject().GetComponent<RectTransform>()) ScrollIntoView(*rt);
  }
  PlaceFrame();
}

bool FocusNavigator::Move(Vector2 direction) {
  Button* current = m_Focused.Get();
  // With no usable focus, the key press is spent on getting one back: near the last framed spot if
  // the button still exists, otherwise at the default button.
  if (!current || current->IsDestroyPending() || !current->IsInteractable() || !current->GetGameObject().ActiveInHierarchy()) {
    SetFocus(current ? Nearest(m_LastFocusRect.Center()) : DefaultButton());
    return m_Focused.Get() != nullptr;
  }
  const Vector2 dir = direction.Normalized();
  const Rect from = RectOf(*current);
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Button* b : Candidates()) {
    if (b == current) continue;
    const Rect to = RectOf(*b);
    const Vector2 v = to.Center() - from.Center();
    const float along = Vector2::Dot(v, dir);
    // Drops buttons behind the current one or level with it, so a move down never picks a
    // neighbour in the same row.
    if (along <= 1.0f) continue;
    // Sideways, what counts is the gap between the two rectangles (none when they overlap),
    // so a wide slider below a short switch is "straight down" from it; the centres'
    // offset only breaks ties.
    const Vector2 side{std::abs(dir.y), std::abs(dir.x)};
    // Projects both rectangles on the axis across the move. For a move down, side is (1, 0), so
    // these are the left and right edges.
    const float fromLo = Vector2::Dot({from.x, from.y}, side), fromHi = Vector2::Dot(from.Max(), side);
    const float toLo = Vector2::Dot({to.x, to.y}, side), toHi = Vector2::Dot(to.Max(), side);
    // The gap weighs heavily in the score: a button 100 ahead that overlaps sideways scores about
    // 100, while one only 60 ahead with a gap of 40 scores over 160 and loses.
    const float gap = std::max({0.0f, toLo - fromHi, fromLo - toHi});
    const float across = std::abs(v.x * dir.y - v.y * dir.x);
    // Straight ahead wins over a nearer one off to the side.
    const float score = along + 2.5f * gap + 0.1f * across;
    // The strict comparison keeps the earlier button in child order when scores are equal.
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  if (!best) return false;
  SetFocus(best);
  return true;
}

void FocusNavigator::Press() {
  Button* b = m_Focused.Get();
  if (!b || b->IsDestroyPending() || !b->GetGameObject().ActiveInHierarchy()) {
    // The zero direction is never used as one, because Move finds the same missing focus and
    // restores it before looking at direction.
    Move({0, 0});
    return;  // the first press shows where the focus is
  }
  b->Click();
}

void FocusNavigator::Back() { m_OnBack.Invoke(); }

// Gives at most one step per call: at once for a fresh press, then repeated while a direction is
// held. It keeps its hold timing between calls, so it should run once a frame.
Vector2 FocusNavigator::ReadDirection() {
  Input& in = Input::Get();
  if (in.GetKeyDown(Key::Up) || in.GetGamepadButtonDown(GamepadButton::DPadUp)) return {0, 1};
  if (in.GetKeyDown(Key::Down) || in.GetGamepadButtonDown(GamepadButton::DPadDown)) return {0, -1};
  if (in.GetKeyDown(Key::Left) || in.GetGamepadButtonDown(GamepadButton::DPadLeft)) return {-1, 0};
  if (in.GetKeyDown(Key::Right) || in.GetGamepadButtonDown(GamepadButton::DPadRight)) return {1, 0};

  // The stick goes before the arrow keys, and its larger axis decides, with a tie going to
  // vertical. D-pad buttons are not read here, so each press of one gives a single step.
  Vector2 held;
  const float sx = in.GetGamepadAxis(GamepadAxis::LeftX), sy = in.GetGamepadAxis(GamepadAxis::LeftY);
  if (std::abs(sx) >= kStickThreshold || std::abs(sy) >= kStickThreshold)
    held = std::abs(sx) > std::abs(sy) ? Vector2{sx > 0 ? 1.0f : -1.0f, 0} : Vector2{0, sy > 0 ? 1.0f : -1.0f};
  else if (in.GetKey(Key::Up)) held = {0, 1};
  else if (in.GetKey(Key::Down)) held = {0, -1};
  else if (in.GetKey(Key::Left)) held = {-1, 0};
  else if (in.GetKey(Key::Right)) held = {1, 0};

  const float dt = Engine::Current().GetClock().UnscaledDeltaTime();
  if (held.x == 0 && held.y == 0) {
    m_HeldDirection = {};
    return {};
  }
  // A new direction restarts the hold, so turning from down to right waits the full delay again
  // before repeating.
  if (held.x != m_HeldDirection.x || held.y != m_HeldDirection.y) {
    m_HeldDirection = held;
    m_HeldTime = 0.0f;
    m_NextRepeat = repeatDelay;
    // A key that went down this frame was handled above; a stick fires when it tips over.
    return in.GetKey(Key::Up) || in.GetKey(Key::Down) || in.GetKey(Key::Left) || in.GetKey(Key::Right) ? Vector2{} : held;
  }
  m_HeldTime += dt;
  if (m_HeldTime >= m_NextRepeat) {
    // Raising the threshold instead of resetting the time keeps the pace even: a delay of 0.4 s
    // and an interval of 0.1 s fall due at 0.4, 0.5 and 0.6 s, whatever the frame lengths.
    m_NextRepeat += repeatInterval;
    return held;
  }
  return {};
}

void FocusNavigator::Update() {
  if (Active() != this || holdKeys) {
    // Forgetting the held direction makes one still held when control returns count as a new hold,
    // instead of repeating at once.
    m_HeldDirection = {};
    return;
  }
  Input& in = Input::Get();
  const Vector2 dir = ReadDirection();
  // Left and right change a focused slider instead of leaving it; up and down still move on.
  Slider* slider = nullptr;
  if (Button* b = m_Focused.Get(); b && !b->IsDestroyPending() && b->GetGameObject().ActiveInHierarchy())
    slider = b->GetComponent<Slider>();
  if (slider && dir.x != 0 && dir.y == 0) {
    // A slider that is not interactable still uses up left and right, so the focus stays on it.
    if (slider->Interactable()) slider->StepBy(dir.x > 0 ? 1 : -1);
  } else if (dir.x != 0 || dir.y != 0) {
    Move(dir);
  }
  // Runs after the move, so a direction and Enter in the same frame press the newly focused
  // button.
  if (in.GetKeyDown(Key::Enter) || in.GetGamepadButtonDown(GamepadButton::South)) Press();
  else if (in.GetKeyDown(Key::Escape) || in.GetGamepadButtonDown(GamepadButton::East)) Back();
}

// Places the frame again after the Update calls, so it follows a button that was moved or removed
// in them.
void FocusNavigator::LateUpdate() { PlaceFrame(); }

void FocusNavigator::EnsureFrame() {
  if (m_Frame) return;
  RectTransform* frame = RectTransform::Create("FocusFrame", &GetTransform());
  // Anchors and pivot in the bottom-left corner let PlaceFrame use a plain offset from this
  // object's corner.
  frame->SetAnchorMin({0, 0});
  frame->SetAnchorMax({0, 0});
  frame->SetPivot({0, 0});
  // Four bars, so the focused button shows through the middle.
  struct Bar {
    const char* name;
    Vector2 min, max, size;
  };
  // Each bar stretches along one side, where its size of 0 adds nothing to the stretch, and is
  // kFrameWidth thick on the other axis.
  const Bar bars[] = {{"Top", {0, 1}, {1, 1}, {0, kFrameWidth}},
                      {"Bottom", {0, 0}, {1, 0}, {0, kFrameWidth}},
                      {"Left", {0, 0}, {0, 1}, {kFrameWidth, 0}},
                      {"Right", {1, 0}, {1, 1}, {kFrameWidth, 0}}};
  for (const Bar& bar : bars) {
    RectTransform* rt = RectTransform::Create(bar.name, &frame->GetTransform());
    rt->SetAnchorMin(bar.min);
    rt->SetAnchorMax(bar.max);
    // On the axis where the anchors meet, the pivot sits on that edge, so the bar grows inwards:
    // the top bar gets (0.5, 1).
    rt->SetPivot({bar.min.x == bar.max.x ? bar.min.x : 0.5f, bar.min.y == bar.max.y ? bar.min.y : 0.5f});
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta(bar.size);
    auto* img = rt->GetGameObject().AddComponent<Image>();
    img->SetShape(ImageShape::RoundedRectangle);
    img->SetCornerRadius(kFrameWidth * 0.5f);
    img->SetColor(kFrameColor);
    // The frame lies over the button's edges and must not take pointer hits meant for it.
    img->SetRaycastTarget(false);
  }
  m_Frame = &frame->GetGameObject();
}

void FocusNavigator::PlaceFrame() {
  GameObject* frame = m_Frame.Get();
  if (!frame) return;
  Button* b = m_Focused.Get();
  bool show = b && !b->IsDestroyPending() && b->GetGameObject().ActiveInHierarchy();
  // Applies only when the button is gone or going. One that is merely inactive keeps the focus,
  // and its frame is hidden until it is active again.
  if (!show && (!b || b->IsDestroyPending()) && m_LastFocusRect.width > 0) {
    // The focused button went (a list was rebuilt): the focus goes to its nearest neighbour.
    if (Button* n = Nearest(m_LastFocusRect.Center())) {
      m_Focused = n;
      b = n;
      show = true;
    }
  }
  if (!show) {
    frame->SetActive(false);
    return;
  }
  frame->SetActive(true);
  // Checking the index first avoids reordering the children on every frame.
  if (frame->GetTransform().GetSiblingIndex() != GetTransform().ChildCount() - 1) frame->GetTransform().SetAsLastSibling();
  const Rect target = RectOf(*b);
  m_LastFocusRect = target;
  const Rect parent = RectOf(*this);
  auto* rt = frame->GetComponent<RectTransform>();
  // Padding widens the frame on all sides: with a padding of 6, a target at x = 300 and 200 wide,
  // in a parent at x = 100, gives an offset of 194 and a width of 212.
  rt->SetAnchoredPosition({target.x - parent.x - framePadding, target.y - parent.y - framePadding});
  rt->SetSizeDelta({target.width + 2 * framePadding, target.height + 2 * framePadding});
}

void FocusNavigator::ScrollIntoView(RectTransform& target) {
  // Looks upwards for the nearest scroll view that has content and a viewport, stopping at the
  // navigator's own object. Only that one is scrolled; outer ones stay put.
  for (Transform* t = target.GetTransform().Parent(); t && t != &GetTransform(); t = t->Parent()) {
    auto* scroll = t->GetGameObject().GetComponent<ScrollRect>();
    if (!scroll || !scroll->Content() || !scroll->Viewport()) continue;
    const Rect view = scroll->Viewport()->WorldRect();
    const Rect r = target.WorldRect();
    Vector2 shift;
    if (scroll->Vertical()) {
      // Shifts just far enough to meet the edge: a button top at 530 in a view ending at 500 moves
      // the content by -30.
      if (r.Max().y > view.Max().y) shift.y = view.Max().y - r.Max().y;
      else if (r.y < view.y) shift.y = view.y - r.y;
    }
    if (scroll->Horizontal()) {
      if (r.Max().x > view.Max().x) shift.x = view.Max().x - r.Max().x;
      else if (r.x < view.x) shift.x = view.x - r.x;
    }
    if (shift.x != 0 || shift.y != 0) {
      // Movement left over from an earlier scroll could otherwise carry the button out of view
      // again.
      scroll->StopMovement();
      scroll->Content()->SetAnchoredPosition(scroll->Content()->AnchoredPosition() + shift);
    }
    return;
  }
}

}  // namespace engine
