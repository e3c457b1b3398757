#pragma once
// What layout reads of an object along an axis (0 x, 1 y), in canvas units: a
// LayoutElement's override first, then a layout group's content, then a text's measure;
// anything else prefers 0 (give it a LayoutElement when a group sizes it).
namespace engine {

class GameObject;

class LayoutUtility {
 public:
  static float PreferredSize(GameObject& go, int axis);
  static float MinSize(GameObject& go, int axis);
  /// Share of leftover space (0: none).
  static float FlexibleSize(GameObject& go, int axis);
  /// Active, has a RectTransform and does not ask to be left out.
  static bool TakesPart(GameObject& go);
};

}  // namespace engine
