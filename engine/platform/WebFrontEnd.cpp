#ifdef __EMSCRIPTEN__
#include "engine/platform/WebFrontEnd.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <GLES3/gl3.h>

#include <array>
#include <exception>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/audio/AudioModule.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/DisplaySettings.h"
#include "engine/platform/FingerSlots.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {

const bool g_Registered = [] {
  FrontEnd::RegisterWindowFactory([] { return std::unique_ptr<FrontEnd>(new WebFrontEnd()); });
  return true;
}();

constexpr const char* kCanvas = "#canvas";

// KeyboardEvent.code names the key's place on the keyboard, whatever the layout prints on it.
Key MapKey(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Num0) + (code[5] - '0'));
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    int n = code[1] - '0';
    if (code.size() == 3) n = n * 10 + (code[2] - '0');
    if (n >= 1 && n <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
  }
  struct Named {
    std::string_view code;
    Key key;
  };
  static constexpr Named kNamed[] = {
      {"Space", Key::Space},         {"Enter", Key::Enter},           {"NumpadEnter", Key::Enter},  {"Escape", Key::Escape},
      {"Tab", Key::Tab},             {"Backspace", Key::Backspace},   {"Delete", Key::Delete},      {"ArrowUp", Key::Up},
      {"ArrowDown", Key::Down},      {"ArrowLeft", Key::Left},        {"ArrowRight", Key::Right},   {"ShiftLeft", Key::LeftShift},
      {"ShiftRight", Key::RightShift}, {"ControlLeft", Key::LeftCtrl}, {"ControlRight", Key::RightCtrl},
      {"AltLeft", Key::LeftAlt},     {"AltRight", Key::RightAlt},
  };
  for (const Named& n : kNamed)
    if (n.code == code) return n.key;
  return Key::Unknown;
}

// The Gamepad API's standard mapping, button index -> our button.
struct PadButton {
  int index;
  GamepadButton button;
};
constexpr PadButton kPadButtons[] = {
    {0, GamepadButton::South},        {1, GamepadButton::East},          {2, GamepadButton::West},     {3, GamepadButton::North},
    {4, GamepadButton::LeftShoulder}, {5, GamepadButton::RightShoulder}, {8, GamepadButton::Back},     {9, GamepadButton::Start},
    {12, GamepadButton::DPadUp},      {13, GamepadButton::DPadDown},     {14, GamepadButton::DPadLeft}, {15, GamepadButton::DPadRight},
};

double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

}  // namespace

struct WebFrontEnd::Impl {
  Engine* engine = nullptr;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  int width = 0, height = 0;  // canvas pixels
  double cssWidth = 1.0, cssHeight = 1.0;
  // The browser draws on the CPU: the drawing buffer gets kSoftwarePixels per CSS pixel
  // instead of the device pixel ratio.
  bool software = false;
  uint64_t appliedDisplay = ~uint64_t{0};  // the display settings' generation last applied
  bool audioStarted = false;
  int padIndex = -1;  // the pad that drives the game: the first one connected
  std::array<bool, 17> padButtons{};
  std::array<float, 6> padAxes{};
  // Touch identifiers of the page are arbitrary; fingers get small ids in landing order.
  FingerSlots fingers;
  // Page-side frame counter and times.
  long frames = 0;
  bool menuShown = false;

  Input& In() { return engine->GetModule<Input>(); }
  Vector2 ToPixels(double x, double y) const {
    return {static_cast<float>(x * static_cast<double>(width) / cssWidth), static_cast<float>(y * static_cast<double>(height) / cssHeight)};
  }

  // Browsers let a page make sound only from within a user gesture: the first key, click
  // or touch opens the device.
  void StartAudio() {
    if (audioStarted) return;
    audioStarted = true;
    if (auto backend = OpenALAudioBackend::Open()) {
      engine->GetModule<AudioModule>().SetBackend(std::move(backend));
      Log::Info("web front end: sound started");
    }
  }

  // A browser drawing on the CPU (SwiftShader: no GPU, or one it will not use) pays for
  // every pixel of every pass, several times a frame: its drawing buffer gets half the
  // canvas's CSS size each way, a quarter of the pixels, and the browser stretches it over
  // the canvas. The layout is the same; text and edges come out softer.
  static constexpr double kSoftwarePixels = 0.5;
  double softwarePixels = kSoftwarePixels;

  // Follows the canvas's size on the page (CSS pixels times the device pixel ratio, or
  // times kSoftwarePixels).
  void Resize() {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 || h < 1) return;
    const double ratio = software ? softwarePixels : emscripten_get_device_pixel_ratio();
    const int pw = static_cast<int>(std::lround(w * ratio)), ph = static_cast<int>(std::lround(h * ratio));
    cssWidth = w;
    cssHeight = h;
    if (pw == width && ph == height) return;
    width = pw;
    height = ph;
    emscripten_set_canvas_element_size(kCanvas, width, height);
    Vector2 size{static_cast<float>(width), static_cast<float>(height)};
    engine->GetModule<RenderModule>().SetViewportSize(size);
    In().SetScreenSize(size);
  }

  void PollGamepad() {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = emscripten_get_num_gamepads();
    EmscriptenGamepadEvent pad{};
    if (padIndex >= 0 && (padIndex >= count || emscripten_get_gamepad_status(padIndex, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected)) {
      padIndex = -1;
      padButtons.fill(false);
      padAxes.fill(0.0f);
      In().InjectGamepadConnected(false);
    }
    if (padIndex < 0) {
      for (int i = 0; i < count; ++i)
        if (emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected) {
          padIndex = i;
          In().InjectGamepadConnected(true);
          break;
        }
      if (padIndex < 0) return;
    }
    if (emscripten_get_gamepad_status(padIndex, &pad) != EMSCRIPTEN_RESULT_SUCCESS) return;
    for (const PadButton& b : kPadButtons) {
      const bool down = b.index < pad.numButtons && pad.digitalButton[b.index];
      if (down != padButtons[static_cast<size_t>(b.index)]) {
        padButtons[static_cast<size_t>(b.index)] = down;
        In().InjectGamepadButton(b.button, down);
      }
    }
    // The standard mapping's sticks point down for positive y; ours point up.
    const std::array<std::pair<GamepadAxis, float>, 6> axes = {{
        {GamepadAxis::LeftX, pad.numAxes > 0 ? static_cast<float>(pad.axis[0]) : 0.0f},
        {GamepadAxis::LeftY, pad.numAxes > 1 ? static_cast<float>(-pad.axis[1]) : 0.0f},
        {GamepadAxis::RightX, pad.numAxes > 2 ? static_cast<float>(pad.axis[2]) : 0.0f},
        {GamepadAxis::RightY, pad.numAxes > 3 ? static_cast<float>(-pad.axis[3]) : 0.0f},
        {GamepadAxis::LeftTrigger, pad.numButtons > 6 ? static_cast<float>(Clamp01(pad.analogButton[6])) : 0.0f},
        {GamepadAxis::RightTrigger, pad.numButtons > 7 ? static_cast<float>(Clamp01(pad.analogButton[7])) : 0.0f},
    }};
    for (size_t i = 0; i < axes.size(); ++i) {
      const float v = std::fmax(-1.0f, std::fmin(1.0f, axes[i].second));
      if (v != padAxes[i]) {
        padAxes[i] = v;
        In().InjectGamepadAxis(axes[i].first, v);
      }
    }
  }

  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    Impl& m = *static_cast<Impl*>(user);
    m.StartAudio();
    const Key k = MapKey(e->code);
    if (k == Key::Unknown) return EM_FALSE;  // the browser keeps its own keys (reload, zoom, ...)
    if (!e->repeat) m.In().InjectKey(k, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;  // no page scrolling on the arrows and space, no focus moves on tab
  }

  static int MouseButton(unsigned short b) { return b == 0 ? 0 : b == 2 ? 1 : b == 1 ? 2 : -1; }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    Impl& m = *static_cast<Impl*>(user);
    const Vector2 p = m.ToPixels(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      m.In().InjectMouseMove(p);
      return EM_FALSE;
    }
    m.StartAudio();
    const int b = MouseButton(e->button);
    if (b >= 0) m.In().InjectMouseButton(b, type == EMSCRIPTEN_EVENT_MOUSEDOWN, p);
    return EM_TRUE;
  }

  static EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* user) {
    Impl& m = *static_cast<Impl*>(user);
    // One notch: 100 pixels, 3 lines or one page, by the event's unit. Up is positive for us.
    const double unit = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
    m.In().InjectScroll(static_cast<float>(-e->deltaY / unit));
    return EM_TRUE;
  }

  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    Impl& m = *static_cast<Impl*>(user);
    m.StartAudio();
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      const PointerPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? PointerPhase::Down
                                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE  ? PointerPhase::Move
                                 : type == EMSCRIPTEN_EVENT_TOUCHEND   ? PointerPhase::Up
                                                                       : PointerPhase::Cancel;
      const int id = phase == PointerPhase::Down ? m.fingers.Press(t.identifier)
                     : phase == PointerPhase::Move ? m.fingers.Find(t.identifier)
                                                   : m.fingers.Release(t.identifier);
      if (id < 0) continue;
      m.In().InjectTouch(id, phase, m.ToPixels(t.targetX, t.targetY));
    }
    return EM_TRUE;  // no emulated mouse events, no page scrolling or zooming
  }

  static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* user) {
    static_cast<Impl*>(user)->In().InjectFocus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
  }

  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<Impl*>(user)->In().InjectFocus(!e->hidden);
    return EM_FALSE;
  }

  static EM_BOOL OnContextLost(int, const void*, void*) {
    Log::Error("web front end: the browser took the WebGL context away; reload the page");
    return EM_TRUE;
  }
};

WebFrontEnd::WebFrontEnd() : m_Impl(std::make_unique<Impl>()) {}

WebFrontEnd::~WebFrontEnd() {
  if (m_Initialised) Shutdown();
}

bool WebFrontEnd::Init(Engine& engine, const FrontEndOptions& options) {
  m_Engine = &engine;
  m_Options = options;
  Impl& m = *m_Impl;
  m.engine = &engine;

  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  // Multisampling costs a software rasteriser (SwiftShader) about a third of its frame;
  // the canvas is presented as drawn, so nothing needs the buffer kept after a frame.
  // (A bench may ask for it all the same: quillmarchSoftware.antialias, below.)
  attrs.antialias = EM_ASM_INT({ return (globalThis.quillmarchSoftware || {}).antialias === true ? 1 : 0; }) ? EM_TRUE : EM_FALSE;
  attrs.premultipliedAlpha = EM_FALSE;
  attrs.preserveDrawingBuffer = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  m.context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (m.context <= 0) {
    Log::Error(fmt::format("web front end: this browser gives no WebGL2 context (error {})", static_cast<int>(m.context)));
    return false;
  }
  emscripten_webgl_make_context_current(m.context);
  // The back end picks its software-rasteriser path (no multisampling, a smaller shadow
  // map with fewer taps) by the renderer's real name, which only this extension tells.
  const bool named = emscripten_webgl_enable_extension(m.context, "WEBGL_debug_renderer_info");
  m.Resize();
  if (m.width == 0) {
    m.width = options.width;
    m.height = options.height;
    emscripten_set_canvas_element_size(kCanvas, m.width, m.height);
    Vector2 size{static_cast<float>(m.width), static_cast<float>(m.height)};
    engine.GetModule<RenderModule>().SetViewportSize(size);
    engine.GetModule<Input>().SetScreenSize(size);
  }

  auto backend = GLRenderBackend::Create();
  if (!backend) return false;
  m.software = named && GLRenderBackend::SoftwareRasteriser();
  // The benches may try other choices for a page drawn on the CPU before the game starts:
  // globalThis.quillmarchSoftware = {pixels: drawing-buffer pixels per CSS pixel (0.125-2),
  // smoothing: the edge-smoothing pass on or off, antialias: a multisampled canvas}.
  if (m.software) {
    const double pixels = EM_ASM_DOUBLE({
      var p = (globalThis.quillmarchSoftware || {}).pixels;
      return typeof p === 'number' && p >= 0.125 && p <= 2 ? p : 0;
    });
    if (pixels > 0) m.softwarePixels = pixels;
    const int smoothing = EM_ASM_INT({
      var s = (globalThis.quillmarchSoftware || {}).smoothing;
      return typeof s === 'boolean' ? (s ? 1 : 0) : -1;
    });
    if (smoothing >= 0) backend->SetEdgeSmoothing(smoothing == 1);
  }
  if (m.software)
    Log::Info(fmt::format("web front end: the browser draws on the CPU ({}); the back end takes its software-rasteriser path, "
                          "and the page is drawn at {} of its size each way and stretched",
                          reinterpret_cast<const char*>(glGetString(0x9246)), m.softwarePixels));
  engine.GetModule<RenderModule>().SetBackend(std::move(backend));
  m.Resize();

  void* u = &m;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, &Impl::OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, &Impl::OnKey);
  emscripten_set_mousedown_callback(kCanvas, u, EM_TRUE, &Impl::OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, &Impl::OnMouse);
  emscripten_set_mousemove_callback(kCanvas, u, EM_TRUE, &Impl::OnMouse);
  emscripten_set_wheel_callback(kCanvas, u, EM_TRUE, &Impl::OnWheel);
  emscripten_set_touchstart_callback(kCanvas, u, EM_TRUE, &Impl::OnTouch);
  emscripten_set_touchmove_callback(kCanvas, u, EM_TRUE, &Impl::OnTouch);
  emscripten_set_touchend_callback(kCanvas, u, EM_TRUE, &Impl::OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, u, EM_TRUE, &Impl::OnTouch);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, &Impl::OnFocus);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, &Impl::OnFocus);
  emscripten_set_visibilitychange_callback(u, EM_TRUE, &Impl::OnVisibility);
  emscripten_set_webglcontextlost_callback(kCanvas, u, EM_TRUE, &Impl::OnContextLost);

  // Every setting that reaches the file is copied out to the page's IndexedDB at once.
  SettingsStore::SetCommitHandler([] { EM_ASM(Module.quillmarchSync()); });
  EM_ASM(Module.quillmarchSync());

  Log::Info(fmt::format("window front end: {}x{} on WebGL2 in the browser, sound from the first key, click or touch", m.width, m.height));
  m_Initialised = true;
  return true;
}

bool WebFrontEnd::BeginFrame() {
  Impl& m = *m_Impl;
  m_Stats.Begin(FrameStats::Steady(*m_Engine, m_Options.statsExcludedScene));
  m.Resize();
  // The player's render scale (the settings panel): the 3D view's pixels per page pixel.
  if (const DisplaySettings& d = DisplaySettings::Current(); d.Generation() != m.appliedDisplay) {
    m.appliedDisplay = d.Generation();
    m_Engine->GetModule<RenderModule>().Backend().SetSceneScale(d.RenderScale());
  }
  m.PollGamepad();
  return true;
}

void WebFrontEnd::EndFrame() {
  Impl& m = *m_Impl;
  const bool steady = FrameStats::Steady(*m_Engine, m_Options.statsExcludedScene);
  m_Stats.End(steady);
  ++m.frames;
  const std::string& scene = m_Engine->Scenes().ActiveSceneName();
  // The page's own counter: frames and mean times, read by the page and the browser test.
  const bool firstMenu = !m.menuShown && steady && scene == "MainMenu";
  if (firstMenu) m.menuShown = true;
  EM_ASM(Module.quillmarchFrame($0, $1, $2, $3, UTF8ToString($4), $5), m.frames, m_Stats.Frames(), m_Stats.MeanWallMs(),
         m_Stats.MeanIntervalMs(), scene.c_str(), firstMenu);
  // WebGL presents when control returns to the browser.
}

void WebFrontEnd::Shutdown() {
  if (!m_Initialised) return;
  m_Initialised = false;
  Impl& m = *m_Impl;
  RenderModule& render = m_Engine->GetModule<RenderModule>();
  if (m_Options.stats) {
    std::printf("stats: %ld steady frames, mean frame time %.3f ms, %.3f ms from one frame's start to the next\n", m_Stats.Frames(),
                m_Stats.MeanWallMs(), m_Stats.MeanIntervalMs());
    std::fflush(stdout);
  }
  SettingsStore::SetCommitHandler(nullptr);
  EM_ASM(Module.quillmarchSync());
  render.SetBackend(nullptr);
  if (m.audioStarted) m_Engine->GetModule<AudioModule>().SetBackend(nullptr);
  emscripten_html5_remove_all_event_listeners();
  emscripten_webgl_destroy_context(m.context);
  m.context = 0;
}

}  // namespace engine

// The page (and the browser test) can read a stored whole number, e.g. the star count.
extern "C" EMSCRIPTEN_KEEPALIVE int quillmarch_setting_int(const char* key, int fallback) {
  if (!key || !engine::SettingsStore::HasCurrent()) return fallback;
  try {
    return engine::SettingsStore::Current().GetInt(key, fallback);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return fallback;
  }
}
#endif  // __EMSCRIPTEN__
