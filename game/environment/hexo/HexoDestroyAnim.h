#pragma once
// The removal animation of a hexagon tile: its own mesh (hidden until it plays) flashes
// white while sinking half a metre, then rises back and fades out, as one tween sequence
// that starts after 0.2 s and ends 2.2 s after it was begun:
//
//   0.0-0.6 s  colour -> white, opaque       (joined) local height -> y0 - 0.5
//   0.6-2.0 s  local height -> y0            (joined, to 1.8 s) alpha -> 0
//
// The colour is the renderer's own tint (materials are shared between tiles); the
// sequence runs on game time and dies with the object. It is built when the tile starts
// and played (again, if need be) by DoAnim, so a falling tile makes nothing.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"
#include "engine/tween/Sequence.h"

namespace engine {
class MeshRenderer;
}

namespace Quillmarch::Environment::Hexo {

class HexoDestroyAnim final : public engine::Component {
 public:
  /// Seconds of the flash and sink.
  static constexpr float downTime = 0.6f;
  /// Seconds of the rise (the fade takes 0.2 s less).
  static constexpr float upTime = 1.4f;
  /// Seconds before the sequence begins.
  static constexpr float startDelay = 0.2f;

  void Awake() override;
  void Start() override;

  /// Builds the sequence (paused) unless it is built already for the mesh's height and
  /// renderer; DoAnim does it too when it comes first.
  void Prepare();

  /// Its own renderer (found when it wakes; looked up again if it woke inactive).
  engine::MeshRenderer* Renderer();
  /// Plays the animation and then calls `callback` (when there is one). Run it as a
  /// routine of the tile: `tile.StartCoroutine(anim.DoAnim(cb))`.
  engine::Routine DoAnim(std::function<void()> callback);

 private:
  engine::Ref<engine::MeshRenderer> mr;
  engine::Sequence m_Seq;
  float m_PreparedY = 0.0f;
  engine::Ref<engine::MeshRenderer> m_PreparedFor;
};

}  // namespace Quillmarch::Environment::Hexo
