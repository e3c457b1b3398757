#pragma once
#include "engine/core/FrameStats.h"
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
  FrameStats m_Stats;
};

}  // namespace engine
