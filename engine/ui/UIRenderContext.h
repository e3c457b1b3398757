#pragma once
// What a graphic gets when it is asked to add its triangles: the draw list, the map from
// its local space (canvas units, origin at its pivot) to window pixels, the clip rectangle
// and the opacity of the canvas groups above it, with scratch buffers that the UI module
// keeps from frame to frame so that steady frames allocate nothing.
#include <vector>

#include "engine/math/Rect.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Affine2D.h"

namespace engine {

struct UIRenderContext {
  DrawList2D* list = nullptr;
  /// Local space -> window pixels.
  Affine2D toScreen;
  /// Window pixels; width <= 0 means no clipping.
  Rect clip;
  /// Product of the canvas groups' alphas above the graphic.
  float alpha = 1.0f;
  /// Window pixels per canvas unit of the canvas (text is rasterised at this density).
  float canvasScale = 1.0f;

  // Scratch, reused.
  std::vector<Vector2>* points = nullptr;
  std::vector<Vector2>* points2 = nullptr;
  std::vector<Vertex2D>* vertices = nullptr;
  std::vector<uint32_t>* indices = nullptr;

  /// Length of one window pixel in local units (for anti-aliasing fringes).
  float LocalPixel() const;
};

}  // namespace engine
