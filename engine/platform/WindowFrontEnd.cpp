#include "engine/platform/WindowFrontEnd.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/audio/AudioModule.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/io/WindowPlacement.h"
#include "engine/platform/DisplaySettings.h"
#include "engine/platform/FingerSlots.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/RenderModule.h"
#include "engine/render/TextureLoader.h"

namespace engine {

namespace {

const bool g_Registered = [] {
  FrontEnd::RegisterWindowFactory([] { return std::unique_ptr<FrontEnd>(new WindowFrontEnd()); });
  return true;
}();

Key MapKey(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    default: return Key::Unknown;
  }
}

bool MapButton(uint8_t b, GamepadButton& out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
    case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
    case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
    case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DPadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DPadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DPadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DPadRight; return true;
    default: return false;
  }
}


// The GL driver (Mesa's llvmpipe in CI) keeps a few allocations until the process ends
// and is unloaded when SDL shuts video down, which leaves leak reports without symbols.
// Keep the driver's libraries mapped so reports name them, and tell the leak checker
// they are not ours.
void PinGraphicsLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* n = info->dlpi_name;
        if (n && *n && (std::strstr(n, "dri") || std::strstr(n, "gallium") || std::strstr(n, "LLVM") || std::strstr(n, "mesa") ||
                        std::strstr(n, "EGL") || std::strstr(n, "libGL") || std::strstr(n, "glapi")))
          dlopen(n, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libglapi\n"
         "leak:libdrm\nleak:libEGL.so\nleak:libGL.so\n";
}
#endif

struct WindowFrontEnd::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  SDL_GameController* pad = nullptr;
  SDL_JoystickID padId = -1;
  bool offscreen = false;
  bool fullscreen = false;
  bool quit = false;
  bool audioOpen = false;
  bool rememberPlacement = false;
  bool noVsync = false;  // measuring frames, or no screen to sync with
  uint64_t appliedDisplay = ~uint64_t{0};

  // The player's window mode and vsync, when they changed since the last frame.
  void ApplyDisplay(RenderModule& render) {
    const DisplaySettings& d = DisplaySettings::Current();
    if (d.Generation() == appliedDisplay || !window) return;
    appliedDisplay = d.Generation();
    render.Backend().SetSceneScale(d.RenderScale());
    const Uint32 want = d.Mode() == WindowMode::Fullscreen   ? SDL_WINDOW_FULLSCREEN
                        : d.Mode() == WindowMode::Borderless ? SDL_WINDOW_FULLSCREEN_DESKTOP
                                                             : 0;
    const Uint32 have = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (want != have) {
      if (!have) SavePlacement();  // the windowed spot, before it is left
      if (want == SDL_WINDOW_FULLSCREEN) {
        // Fullscreen at the desktop's own mode: no mode switch a player has to wait for.
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0) SDL_SetWindowDisplayMode(window, &mode);
      }
      if (SDL_SetWindowFullscreen(window, want) != 0)
        Log::Warning(fmt::format("window front end: the window mode could not be changed ({})", SDL_GetError()));
    }
    fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_GL_SetSwapInterval(d.Vsync() && !noVsync ? 1 : 0) != 0 && d.Vsync() && !noVsync)
      Log::Warning(fmt::format("window front end: vsync is not available here ({})", SDL_GetError()));
  }

  // The windowed size and position go to the settings store; fullscreen is not a placement.
  void SavePlacement() const {
    if (!rememberPlacement || fullscreen || !window || !SettingsStore::HasCurrent()) return;
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
    WindowPlacement p;
    SDL_GetWindowPosition(window, &p.x, &p.y);
    SDL_GetWindowSize(window, &p.width, &p.height);
    WindowPlacement::Save(SettingsStore::Current(), p);
  }
  // Touch fingers get small ids (0, 1, ...) in the order they land; SDL's are opaque.
  FingerSlots fingers;

  Vector2 DrawableScale() const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    return {ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f, wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f};
  }
};

WindowFrontEnd::WindowFrontEnd() : m_Impl(std::make_unique<Impl>()) {}

WindowFrontEnd::~WindowFrontEnd() {
  if (m_Initialised) Shutdown();
}

bool WindowFrontEnd::Init(Engine& engine, const FrontEndOptions& options) {
  m_Engine = &engine;
  m_Options = options;
  Impl& m = *m_Impl;
  // Mesa's drivers can run their own share of each GL call on a thread of their own, which
  // keeps the game's thread free for the game (on the software renderer that share is
  // nearly all of a frame's vertex work). Other drivers ignore the variable, and a value
  // the player set, "false" included, is kept.
  if (!std::getenv("mesa_glthread")) {
    setenv("mesa_glthread", "true", 1);
    // Mesa announces every option taken from the environment on stderr unless its debug
    // output is silenced; a player has no use for that line on every start.
    setenv("MESA_DEBUG", "silent", 0);
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Error(fmt::format("window front end: no display is available ({})", SDL_GetError()));
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  m.offscreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  // SDL falls back to its offscreen driver when no display answers; a window nobody can
  // see is only wanted when asked for (screenshots, tests).
  if (m.offscreen && !(asked && std::strcmp(asked, driver) == 0)) {
    Log::Error(fmt::format("window front end: no display is available (SDL could only offer its \"{}\" video driver)", driver));
    SDL_Quit();
    return false;
  }

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) DisplaySettings::Current().SetMode(WindowMode::Borderless);
  // Borderless opens so at once; exclusive fullscreen is applied once the window is up.
  m.fullscreen = DisplaySettings::Current().Mode() == WindowMode::Borderless;
  if (m.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = options.width, height = options.height;
  m.rememberPlacement = options.rememberPlacement;
  if (options.rememberPlacement && SettingsStore::HasCurrent()) {
    if (auto p = WindowPlacement::Load(SettingsStore::Current())) {
      width = p->width;
      height = p->height;
      // A position on a display that is no longer there is dropped for the centre.
      const int cx = p->x + p->width / 2, cy = p->y + p->height / 2;
      for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(d, &r) == 0 && cx >= r.x && cx < r.x + r.w && cy >= r.y && cy < r.y + r.h) {
          x = p->x;
          y = p->y;
          break;
        }
      }
    }
  }
  for (int samples : {4, 0}) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
      if (window) SDL_DestroyWindow(window);
      continue;
    }
    if (m.context) {  // the multisampled one it replaces
      SDL_GL_DeleteContext(m.context);
      SDL_DestroyWindow(m.window);
    }
    m.window = window;
    m.context = context;
    // A software rasteriser pays more for multisampling than for the rest of the frame:
    // a window without it, smoothed by the back end, looks the same for far less.
    if (samples == 0 || !GLRenderBackend::SoftwareRasteriser()) break;
  }
  if (m.window) SDL_ShowWindow(m.window);
  if (!m.context) {
    Log::Error(fmt::format("window front end: no OpenGL 3.3 core context ({})", SDL_GetError()));
    SDL_Quit();
    return false;
  }
  SDL_GL_MakeCurrent(m.window, m.context);
  PinGraphicsLibraries();
  // Vsync would cap the measured frame and means nothing without a screen.
  m.noVsync = !options.vsync || options.stats || m.offscreen;
  SDL_GL_SetSwapInterval(DisplaySettings::Current().Vsync() && !m.noVsync ? 1 : 0);

  auto backend = GLRenderBackend::Create();
  if (!backend) {
    SDL_GL_DeleteContext(m.context);
    SDL_DestroyWindow(m.window);
    m.context = nullptr;
    m.window = nullptr;
    SDL_Quit();
    return false;
  }
  RenderModule& render = engine.GetModule<RenderModule>();
  render.SetBackend(std::move(backend));
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(m.window, &dw, &dh);
  render.SetViewportSize({static_cast<float>(dw), static_cast<float>(dh)});
  engine.GetModule<Input>().SetScreenSize({static_cast<float>(dw), static_cast<float>(dh)});
  m.ApplyDisplay(render);

  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    auto mixer = MixerAudioBackend::Open();
    if (mixer) {
      engine.GetModule<AudioModule>().SetBackend(std::move(mixer));
      m.audioOpen = true;
    }
  } else {
    Log::Warning(fmt::format("window front end: no sound device ({}); playing silently", SDL_GetError()));
  }
  Log::Info(fmt::format("window front end: {}x{} on the \"{}\" video driver{}", dw, dh, driver, m.audioOpen ? "" : ", silent"));
  m_Initialised = true;
  return true;
}

bool WindowFrontEnd::BeginFrame() {
  Impl& m = *m_Impl;
  m_Stats.Begin(FrameStats::Steady(*m_Engine, m_Options.statsExcludedScene));
  m.ApplyDisplay(m_Engine->GetModule<RenderModule>());
  Input& input = m_Engine->GetModule<Input>();
  Vector2 scale = m.DrawableScale();
  auto px = [&](int x, int y) { return Vector2(static_cast<float>(x) * scale.x, static_cast<float>(y) * scale.y); };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        m.quit = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) DisplaySettings::Current().ToggleFullscreen();
        if (e.key.repeat) break;
        Key k = MapKey(e.key.keysym.scancode);
        if (k != Key::Unknown) input.InjectKey(k, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) input.InjectMouseMove(px(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (b >= 0) input.InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, px(e.button.x, e.button.y));
        break;
      }
      case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) input.InjectScroll(e.wheel.preciseY);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(m.window, &dw, &dh);
        Vector2 p{e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh)};
        const SDL_FingerID finger = e.tfinger.fingerId;
        const int id = e.type == SDL_FINGERDOWN ? m.fingers.Press(finger) : e.type == SDL_FINGERUP ? m.fingers.Release(finger) : m.fingers.Find(finger);
        if (id < 0) break;
        PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down : e.type == SDL_FINGERUP ? PointerPhase::Up : PointerPhase::Move;
        input.InjectTouch(id, phase, p);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        if (!m.pad) {
          m.pad = SDL_GameControllerOpen(e.cdevice.which);
          if (m.pad) {
            m.padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m.pad));
            input.InjectGamepadConnected(true);
          }
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (m.pad && e.cdevice.which == m.padId) {
          SDL_GameControllerClose(m.pad);
          m.pad = nullptr;
          m.padId = -1;
          input.InjectGamepadConnected(false);
        }
        break;
      case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.which != m.padId) break;
        float v = static_cast<float>(e.caxis.value) / 32767.0f;
        v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
        switch (e.caxis.axis) {
          case SDL_CONTROLLER_AXIS_LEFTX: input.InjectGamepadAxis(GamepadAxis::LeftX, v); break;
          case SDL_CONTROLLER_AXIS_LEFTY: input.InjectGamepadAxis(GamepadAxis::LeftY, -v); break;  // SDL's y points down
          case SDL_CONTROLLER_AXIS_RIGHTX: input.InjectGamepadAxis(GamepadAxis::RightX, v); break;
          case SDL_CONTROLLER_AXIS_RIGHTY: input.InjectGamepadAxis(GamepadAxis::RightY, -v); break;
          case SDL_CONTROLLER_AXIS_TRIGGERLEFT: input.InjectGamepadAxis(GamepadAxis::LeftTrigger, v < 0 ? 0 : v); break;
          case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: input.InjectGamepadAxis(GamepadAxis::RightTrigger, v < 0 ? 0 : v); break;
          default: break;
        }
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        GamepadButton b;
        if (e.cbutton.which == m.padId && MapButton(e.cbutton.button, b)) input.InjectGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.InjectFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.InjectFocus(false);
        // Some window managers minimise without taking the focus first.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) input.InjectFocus(false);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          int dw = 0, dh = 0;
          SDL_GL_GetDrawableSize(m.window, &dw, &dh);
          Vector2 size{static_cast<float>(dw), static_cast<float>(dh)};
          input.SetScreenSize(size);
          m_Engine->GetModule<RenderModule>().SetViewportSize(size);
          m.SavePlacement();
        }
        break;
      default:
        break;
    }
  }
  return !m.quit;
}

void WindowFrontEnd::EndFrame() {
  Impl& m = *m_Impl;
  if (m_Options.screenshot) m_Engine->GetModule<RenderModule>().Backend().ReadPixels(m_LastFrame, m_LastWidth, m_LastHeight);
  m_Stats.End(FrameStats::Steady(*m_Engine, m_Options.statsExcludedScene));
  ++m_Frames;
  SDL_GL_SwapWindow(m.window);
}

void WindowFrontEnd::Shutdown() {
  if (!m_Initialised) return;
  m_Initialised = false;
  Impl& m = *m_Impl;
  m.SavePlacement();
  if (m_Options.screenshot) {
    if (m_LastFrame.empty())
      Log::Warning(fmt::format("no frame was drawn, so no screenshot was written to {}", m_Options.screenshot->string()));
    else if (TextureLoader::WritePng(*m_Options.screenshot, m_LastWidth, m_LastHeight, m_LastFrame.data()))
      Log::Info(fmt::format("screenshot written to {} ({}x{})", m_Options.screenshot->string(), m_LastWidth, m_LastHeight));
  }
  RenderModule& render = m_Engine->GetModule<RenderModule>();
  if (m_Options.stats) {
    double frames = static_cast<double>(std::max<uint64_t>(1, render.RenderedFrames()));
    std::printf(
        "stats: %ld steady frames, mean CPU frame time %.3f ms (main thread, frame start to buffer swap; %.3f ms wall clock), "
        "%.3f ms wall from one frame's start to the next, mean draw calls %.1f per frame\n",
        m_Stats.Frames(), MeanFrameMilliseconds(), MeanWallMilliseconds(), MeanFrameToFrameMilliseconds(),
        static_cast<double>(render.TotalDrawCalls()) / frames);
    std::fflush(stdout);
  }
  // GL objects and mixer chunks go while their context and device still exist; the
  // modules stay (with null back ends) for the objects torn down after us.
  render.SetBackend(nullptr);
  if (m.audioOpen) m_Engine->GetModule<AudioModule>().SetBackend(nullptr);
  if (m.pad) SDL_GameControllerClose(m.pad);
  m.pad = nullptr;
  SDL_GL_DeleteContext(m.context);
  SDL_DestroyWindow(m.window);
  m.context = nullptr;
  m.window = nullptr;
  SDL_Quit();
}

}  // namespace engine
