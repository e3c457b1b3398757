#pragma once
// The browser front end (the WebAssembly build): a WebGL2 context on the page's canvas
// (the GL render back end with its shaders as "#version 300 es"), OpenAL for sound once
// the player first touches the page, and the page's keyboard, mouse, touch, Gamepad API
// and focus events fed into engine::Input. The browser drives the frame loop; this front
// end only polls and presents. It registers itself as the window factory when linked in.
// The page can read its frame counter and mean frame times (window.quillmarch.stats).
#include <memory>

#include "engine/core/FrameStats.h"
#include "engine/core/FrontEnd.h"

namespace engine {

class WebFrontEnd final : public FrontEnd {
 public:
  WebFrontEnd();
  ~WebFrontEnd() override;

  bool Init(Engine& engine, const FrontEndOptions& options) override;
  bool BeginFrame() override;
  void EndFrame() override;
  void Shutdown() override;
  const char* Name() const override { return "web"; }

  struct Impl;

 private:
  std::unique_ptr<Impl> m_Impl;
  Engine* m_Engine = nullptr;
  FrontEndOptions m_Options;
  FrameStats m_Stats;
  bool m_Initialised = false;
};

}  // namespace engine
