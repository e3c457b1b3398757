#pragma once
// The UI module: routes this frame's pointer events to the widgets of every active canvas
// (in OnInput), runs the layout controllers (in OnLateUpdate, after the tweens) and
// builds the 2D overlay draw list (in OnRender, cleared first).
//
// Hit testing walks the hierarchy in reverse draw order: later siblings lie on top of
// earlier ones and children on top of their parent. A canvas group with blocksRaycasts
// off takes its whole subtree out of the test, so pointers reach what lies beneath; a
// RectMask2D cuts its subtree to its rectangle. Each pointer (the mouse, each finger)
// keeps its own hover, press and drag state, so two fingers can drag two widgets at once.
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/math/Rect.h"
#include "engine/render/DrawList2D.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Affine2D.h"
#include "engine/ui/GraphicGeometry.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/SpriteCache.h"

namespace engine {

class Component;
class ILayoutController;

class Canvas;
class Font;
class GameObject;
class Graphic;
struct PointerEvent;
struct UIRenderContext;

class UIModule final : public EngineModule {
 public:
  UIModule();
  ~UIModule() override;
  /// The running engine's UI module.
  static UIModule& Get();
  int Order() const override { return 500; }

  void OnInput() override;
  void OnLateUpdate() override;
  void OnRender() override;

  /// Movement in window pixels after which a press becomes a drag.
  float DragThreshold() const { return m_DragThreshold; }
  void SetDragThreshold(float pixels) { m_DragThreshold = pixels; }

  /// The top-most object whose graphic takes pointers at a window-pixel point, or null.
  GameObject* Raycast(Vector2 screenPoint);
  /// Runs the layout controllers of every canvas now.
  void UpdateLayout();
  /// Brings `list` to the draw list of every canvas. The list the module built last is
  /// kept: graphics whose look did not change keep their triangles, and a frame where
  /// nothing changed leaves the list (and its revision) untouched. Any other list, or one
  /// somebody else changed, is built from the start.
  void BuildDrawList(DrawList2D& list);
  /// Off: BuildDrawList builds every graphic from the start and leaves what is kept for
  /// the kept list alone (a reference to compare against).
  void SetKeepGeometry(bool on) { m_KeepGeometry = on; }
  /// Graphics that built their triangles in the last BuildDrawList.
  int GraphicsBuilt() const { return m_GraphicsBuilt; }
  /// True while the pointer is over a widget that takes pointers.
  bool IsPointerOverUI(int pointerId) const;

  SpriteCache& Sprites() { return m_Sprites; }
  /// The UI font, loaded on first use: the path set by SetFontPath (the game passes its
  /// setting), else $QM_FONT, else the WenQuanYi Micro Hei system font.
  Font& DefaultFont();
  void SetFontPath(const std::string& path);
  /// Changes whenever the font is replaced, so texts know to lay out again.
  uint64_t FontEpoch() const { return m_FontEpoch; }

  // Canvas registration (Canvas::OnEnable / OnDisable).
  void RegisterCanvas(Canvas& c);
  void UnregisterCanvas(Canvas& c);

 private:
  struct PointerState {
    int id = 0;
    bool pressed = false;
    PointerEventData data;
    Ref<GameObject> hovered;
    Ref<GameObject> clickTarget;
  };

  void SortCanvases();
  void ProcessEvent(const PointerEvent& ev);
  PointerState& StateFor(int id);
  void ReleaseState(int id);
  void UpdateHover(PointerState& s, GameObject* hit);
  void Press(PointerState& s, GameObject* hit);
  void Move(PointerState& s);
  void Release(PointerState& s, GameObject* hit, bool cancelled);

  GameObject* HitTest(GameObject& go, const Rect& parentRect, const Affine2D& parentToCanvas, Vector2 canvasPoint);
  void LayoutTree(GameObject& go);
  /// `c` as a layout controller, or null; a dynamic_cast only for the types that are one.
  ILayoutController* AsLayoutController(Component& c);
  void DrawTree(GameObject& go, const Rect& parentRect, const Affine2D& parentToCanvas, const Affine2D& canvasToScreen,
                Rect clip, float alpha, UIRenderContext& ctx);
  void DrawGraphic(Graphic& g, const Rect& rect, UIRenderContext& ctx);

  std::vector<Canvas*> m_Canvases;
  std::vector<Canvas*> m_Sorted;
  std::vector<PointerState> m_Pointers;
  // Per dynamic type seen in a layout walk: whether it is a layout controller. A cast of
  // every component every frame (a walk of type names for the many that are not) showed up
  // in profiles; the handful of UI types fit in a short list.
  std::vector<std::pair<const std::type_info*, bool>> m_LayoutTypes;
  float m_DragThreshold = 10.0f;
  SpriteCache m_Sprites;
  std::unique_ptr<Font> m_Font;
  std::string m_FontPath;
  uint64_t m_FontEpoch = 1;
  // Scratch kept between frames.
  std::vector<Vector2> m_Points, m_Points2;
  std::vector<Vertex2D> m_Vertices;
  std::vector<uint32_t> m_Indices;

  // The list as last built: which graphic's triangles start where, in drawing order.
  // While a walk finds the same graphics with the same looks in the same order it only
  // moves the cursor; at the first difference the list is cut there and built on.
  struct Placed {
    const Graphic* graphic;
    DrawList2D::Mark start;
  };
  std::vector<Placed> m_Placed;
  const DrawList2D* m_BuiltList = nullptr;
  uint64_t m_BuiltRevision = 0;
  size_t m_Cursor = 0;
  bool m_Diverged = true;
  bool m_Rebuild = false;  // this pass builds every graphic again
  bool m_KeepGeometry = true;
  int m_GraphicsBuilt = 0;
  GeometryKey m_Key;
};

}  // namespace engine
