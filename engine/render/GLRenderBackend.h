#pragma once
// The OpenGL back end: OpenGL 3.3 core, using only what OpenGL ES 3.0 / WebGL2 also
// offer (instanced arrays, a depth-compare shadow map, no geometry shaders), so a
// browser build can share it. Needs a current GL context from the window front end.
// Per camera: sky gradient, one soft shadow map from the sun, opaque meshes instanced
// per (mesh, material), transparent meshes and particles back to front; then the UI's
// 2D overlay. Anti-aliasing comes from the multisampled default framebuffer.
#include <memory>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class GLRenderBackend final : public RenderBackend {
 public:
  /// Compiles shaders and makes GPU resources in the current context; null, with a log
  /// line saying why, when that fails.
  static std::unique_ptr<GLRenderBackend> Create();
  ~GLRenderBackend() override;

  const char* Name() const override { return "gl"; }
  bool Draws() const override { return true; }
  void BeginFrame(int width, int height) override;
  void DrawView(const ViewData& view) override;
  void DrawOverlay(const DrawList2D& list) override;
  void EndFrame() override;
  void SetSceneScale(float scale) override;
  int DrawCalls() const override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

  struct Impl;

 private:
  explicit GLRenderBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
