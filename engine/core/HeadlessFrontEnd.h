#pragma once
#include "engine/core/FrontEnd.h"

namespace engine {

/// No window and no sound device. A screenshot, when asked for, comes from the
/// renderer's software path if one is installed (see the render module).
class HeadlessFrontEnd final : public FrontEnd {
 public:
  bool Init(Engine& engine, const FrontEndOptions& options) override;
  bool BeginFrame() override;
  void EndFrame() override;
  void Shutdown() override;
  const char* Name() const override { return "headless"; }

  /// Hook for a module that can draw without a window (set by the render module).
  using ScreenshotHook = std::function<bool(Engine&, const std::filesystem::path&)>;
  static void SetScreenshotHook(ScreenshotHook hook) { Hook() = std::move(hook); }

 private:
  static ScreenshotHook& Hook() {
    static ScreenshotHook h;
    return h;
  }
  Engine* m_Engine = nullptr;
  FrontEndOptions m_Options;
  // --stats: time from the start of each frame to its end, in seconds.
  double m_FrameStart = 0.0;
  double m_TotalFrameTime = 0.0;
  long m_Frames = 0;
};

}  // namespace engine
