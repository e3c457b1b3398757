/*
 * Stores a corner and a size and answers containment and overlap tests, which assume width and
 * height are not negative.
 */
#pragma once
#include "engine/math/Vector2.h"

namespace engine {

/// An axis-aligned rectangle: x, y is the minimum corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float xv, float yv, float w, float h) : x(xv), y(yv), width(w), height(h) {}
  constexpr Vector2 Min() const { return {x, y}; }
  constexpr Vector2 Max() const { return {x + width, y + height}; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 Size() const { return {width, height}; }
  // The maximum edges are excluded, so of two rectangles sharing an edge at x = 10, a point there
  // belongs to the right one.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool Overlaps(const Rect& o) const {
    // Strict comparisons: rectangles that merely touch do not overlap.
    return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
