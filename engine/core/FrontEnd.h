#pragma once
// A front end drives the frame loop on a platform: the headless one (no window, no
// sound device: tests, autoplay, benchmarks) or the window one (SDL2 + OpenGL). Both
// run the same engine frame for frame; only presentation and devices differ.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Engine;

struct FrontEndOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  /// Open the window where it was last time and remember where it is (no size or
  /// fullscreen asked for on the command line).
  bool rememberPlacement = false;
  std::string title = "Quillmarch";
  /// Write the last frame to this PNG when the loop ends.
  std::optional<std::filesystem::path> screenshot;
  /// Print the mean CPU frame time and draw calls at exit.
  bool stats = false;
  /// Frames in this scene (the start-up notice) are left out of the stats.
  std::string statsExcludedScene;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  /// Opens devices and installs the engine modules of this front end; false (with a log
  /// line saying why) when it cannot run here.
  virtual bool Init(Engine& engine, const FrontEndOptions& options) = 0;
  /// Polls platform events before a frame; false once the user asked to quit.
  virtual bool BeginFrame() = 0;
  /// Presents what the frame drew.
  virtual void EndFrame() = 0;
  /// Ends the loop: writes the screenshot and prints stats if asked.
  virtual void Shutdown() = 0;
  virtual const char* Name() const = 0;

  using Factory = std::function<std::unique_ptr<FrontEnd>()>;
  /// The window front end registers itself here when it is linked in.
  static void RegisterWindowFactory(Factory f) { WindowFactory() = std::move(f); }
  static std::unique_ptr<FrontEnd> CreateWindow() { return WindowFactory() ? WindowFactory()() : nullptr; }
  static std::unique_ptr<FrontEnd> CreateHeadless();

 private:
  static Factory& WindowFactory() {
    static Factory f;
    return f;
  }
};

}  // namespace engine
