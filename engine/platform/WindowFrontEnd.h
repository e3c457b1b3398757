#pragma once
// The SDL2 window front end: a resizable window with an OpenGL 3.3 core context (the GL
// render back end), the SDL_mixer audio back end, and SDL's keyboard, mouse, touch,
// gamepad and focus events fed into engine::Input. It registers itself as the window
// factory when linked in. With SDL_VIDEODRIVER=offscreen it draws through Mesa's
// software GL without a display (screenshots, tests); without a display and without
// that request, Init fails with a log line.
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/FrameStats.h"
#include "engine/core/FrontEnd.h"

namespace engine {

class WindowFrontEnd final : public FrontEnd {
 public:
  WindowFrontEnd();
  ~WindowFrontEnd() override;

  bool Init(Engine& engine, const FrontEndOptions& options) override;
  bool BeginFrame() override;
  void EndFrame() override;
  void Shutdown() override;
  const char* Name() const override { return "window"; }

  /// Frames presented.
  int FramesPresented() const { return m_Frames; }
  /// Mean CPU time of the main thread per steady frame, from BeginFrame up to the buffer swap, ms.
  double MeanFrameMilliseconds() const { return m_Stats.MeanCpuMs(); }
  /// Mean wall-clock time over the same span, ms; above the CPU time when the thread waits
  /// for the GL driver (with a software rasteriser, for its worker threads).
  double MeanWallMilliseconds() const { return m_Stats.MeanWallMs(); }
  /// Mean wall-clock time from one frame's start to the next, ms: what a player feels.
  double MeanFrameToFrameMilliseconds() const { return m_Stats.MeanIntervalMs(); }

  struct Impl;

 private:
  std::unique_ptr<Impl> m_Impl;
  Engine* m_Engine = nullptr;
  FrontEndOptions m_Options;
  FrameStats m_Stats;
  int m_Frames = 0;
  bool m_Initialised = false;
  std::vector<uint8_t> m_LastFrame;  // RGBA rows, kept only when a screenshot is asked for
  int m_LastWidth = 0, m_LastHeight = 0;
};

}  // namespace engine
