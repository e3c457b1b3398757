#pragma once
// The OpenGL back end: OpenGL 3.3 core, using only what OpenGL ES 3.0 / WebGL2 also
// offer (instanced arrays, a depth-compare shadow map, no geometry shaders), so a
// browser build can share it. Needs a current GL context from the window front end.
// Per camera: sky gradient, one soft shadow map from the sun, opaque meshes instanced
// per (mesh, material), transparent meshes and particles back to front; then the UI's
// 2D overlay. Anti-aliasing comes from the multisampled default framebuffer, or, when the
// window has no multisampling, from an edge-smoothing pass over the scene.
#include <memory>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class GLRenderBackend final : public RenderBackend {
 public:
  /// Compiles shaders and makes GPU resources in the current context; null, with a log
  /// line saying why, when that fails.
  static std::unique_ptr<GLRenderBackend> Create();
  /// True when the current context rasterises on the CPU (Mesa's llvmpipe or softpipe,
  /// SwiftShader). Multisampling there costs more than the rest of the frame, so the
  /// window asks for none and the back end smooths edges in a pass of its own.
  static bool SoftwareRasteriser();
  ~GLRenderBackend() override;

  const char* Name() const override { return "gl"; }
  bool Draws() const override { return true; }
  void BeginFrame(int width, int height) override;
  void DrawView(const ViewData& view) override;
  void DrawOverlay(const DrawList2D& list) override;
  void EndFrame() override;
  void SetSceneScale(float scale) override;
  int DrawCalls() const override;
  int ShadowMapSize() const override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  /// Whether each material is drawn by the lit shader variant with only the features it
  /// uses (the default on software rasterisers) or all by the full one. Both draw the same
  /// picture; the full one is there to compare with.
  void SetLitVariants(bool on);
  bool LitVariants() const;
  /// Whether the edge smoothing runs in two steps (edges found and marked in the window's
  /// depth buffer first, then smoothed behind the depth test) or in one. Two is the default
  /// where the window has a depth buffer; both draw the same picture. False while there is
  /// no smoothing pass (a multisampled window) or no depth buffer in the window.
  void SetTwoStepSmoothing(bool on);
  bool TwoStepSmoothing() const;
  /// Whether a window without multisampling gets the edge-smoothing pass (the default).
  /// Off, a full-size scene draws straight into the window, without the pass and its
  /// target, and its edges stay as the rasteriser drew them (the browser benches try this
  /// on a page drawn on the CPU).
  void SetEdgeSmoothing(bool on);
  /// Whether the shadows of the renderers that stand still go into a map of their own,
  /// drawn again only when one of them or the sun's fit changes (the default; both draw
  /// the same picture), and how many times that map has been drawn since start.
  void SetKeptShadows(bool on);
  bool KeptShadows() const;
  int KeptShadowRedraws() const;

  struct Impl;

 private:
  explicit GLRenderBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
