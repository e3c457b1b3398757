/*
 * Turns queued device input into one consistent state per frame. The Inject calls only append raw
 * records; OnFrameBegin clears the per-frame results, replays the records in arrival order, then
 * empties the queue. Held state carries over between frames, while edges, scroll and pointer
 * events last for one.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/arch/EventBus.h"
#include "engine/core/Engine.h"

namespace engine {

Input& Input::Get() { return Engine::Current().GetModule<Input>(); }

void Input::InjectKey(Key k, bool down) { m_Queue.push_back({Kind::Key, static_cast<int>(k), down, 0, {}, {}}); }
void Input::InjectMouseMove(Vector2 p) { m_Queue.push_back({Kind::MouseMove, 0, false, 0, {}, p}); }
void Input::InjectMouseButton(int b, bool down, Vector2 p) { m_Queue.push_back({Kind::MouseButton, b, down, 0, {}, p}); }
void Input::InjectScroll(float steps) { m_Queue.push_back({Kind::Scroll, 0, false, steps, {}, {}}); }
void Input::InjectTouch(int id, PointerPhase phase, Vector2 p) { m_Queue.push_back({Kind::Touch, id, false, 0, phase, p}); }
void Input::InjectGamepadConnected(bool c) { m_Queue.push_back({Kind::PadConnected, 0, c, 0, {}, {}}); }
void Input::InjectGamepadAxis(GamepadAxis a, float v) { m_Queue.push_back({Kind::PadAxis, static_cast<int>(a), false, v, {}, {}}); }
void Input::InjectGamepadButton(GamepadButton b, bool down) { m_Queue.push_back({Kind::PadButton, static_cast<int>(b), down, 0, {}, {}}); }
void Input::InjectFocus(bool f) { m_Queue.push_back({Kind::Focus, 0, f, 0, {}, {}}); }

void Input::OnFrameBegin() {
  m_Events.clear();
  m_Down.fill(false);
  m_Up.fill(false);
  m_PadDown.fill(false);
  // Copied before the replay, so these stay the values the previous frame ended with.
  m_PadAxesBefore = m_PadAxes;
  m_Scroll = 0.0f;
  const bool focusBefore = m_Focus;
  for (const Raw& r : m_Queue) {
    switch (r.kind) {
      case Kind::Key: {
        size_t i = static_cast<size_t>(r.code);
        if (i >= m_Keys.size()) break;
        // Edges are judged against the held state, so a repeated down gives no second edge. A
        // press and release in one batch set both m_Down and m_Up, though m_Keys ends false, so a
        // quick tap is not lost.
        if (r.down && !m_Keys[i]) m_Down[i] = true;
        if (!r.down && m_Keys[i]) m_Up[i] = true;
        m_Keys[i] = r.down;
        break;
      }
      case Kind::MouseMove:
        m_MousePosition = r.position;
        m_Events.push_back({PointerEvent::kMouse, PointerPhase::Move, r.position});
        break;
      case Kind::MouseButton: {
        if (r.code < 0 || r.code > 2) break;
        size_t b = static_cast<size_t>(r.code);
        m_MousePosition = r.position;
        // A repeated button state still moves the mouse position above, but yields no second
        // pointer event.
        if (m_MouseButtons[b] == r.down) break;
        m_MouseButtons[b] = r.down;
        // Just button 0 acts as the pointer; buttons 1 and 2 change the held state alone.
        if (b == 0) m_Events.push_back({PointerEvent::kMouse, r.down ? PointerPhase::Down : PointerPhase::Up, r.position});
        break;
      }
      case Kind::Scroll:
        m_Scroll += r.value;
        break;
      case Kind::Touch: {
        auto it = std::find(m_ActiveTouches.begin(), m_ActiveTouches.end(), r.code);
        // A finger id is listed once even if its Down repeats; the event itself is passed on
        // either way.
        if (r.phase == PointerPhase::Down && it == m_ActiveTouches.end()) m_ActiveTouches.push_back(r.code);
        if ((r.phase == PointerPhase::Up || r.phase == PointerPhase::Cancel) && it != m_ActiveTouches.end()) m_ActiveTouches.erase(it);
        m_Events.push_back({r.code, r.phase, r.position});
        break;
      }
      case Kind::PadConnected:
        m_PadConnected = r.down;
        // Without a pad no release would arrive, so held sticks and buttons are let go here.
        if (!r.down) {
          m_PadAxes.fill(0.0f);
          m_PadButtons.fill(false);
        }
        break;
      case Kind::PadAxis:
        if (static_cast<size_t>(r.code) < m_PadAxes.size()) m_PadAxes[static_cast<size_t>(r.code)] = r.value;
        break;
      case Kind::PadButton: {
        size_t b = static_cast<size_t>(r.code);
        if (b >= m_PadButtons.size()) break;
        if (r.down && !m_PadButtons[b]) m_PadDown[b] = true;
        m_PadButtons[b] = r.down;
        break;
      }
      case Kind::Focus:
        m_Focus = r.down;
        break;
    }
  }
  m_Queue.clear();
  // A loss and a return within one frame leave nothing to react to.
  m_FocusChanged = m_Focus != focusBefore;
  // Sent after the whole queue is applied, so the event carries the frame's final focus.
  if (m_FocusChanged) EventBus::Global().Send(WindowFocusEvent{m_Focus});
}

}  // namespace engine
