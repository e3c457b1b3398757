#pragma once
// Animator: named boolean parameters driving procedural clips on the transforms of its
// object's descendants. The clips are data (a JSON animation set, see AnimationSet.h),
// shared by every animator that names the same set, so a character gets its idle
// breathing, run bob or stun wobble from a file rather than from code of its own.
//
// Each frame, in game time (a paused clock freezes the pose), every layer's weight moves
// toward 1 while its conditions hold and toward 0 otherwise, over the set's blend time;
// one-shot layers play once when their trigger parameter turns true. The pose of a
// target is its rest pose (taken when the animator wakes) plus the weighted sum of the
// layers' channel values. Runs headless as in a window.
//
//   { "type": "Animator", "animationSet": "Animation/Bean", "bind": ["Body=Raredi11", "Ears=-"] }
//
// A set names its targets ("Body", "Ears", "Stars"); by default each is the child at that
// path. "bind" entries point a target elsewhere ("Body=Raredi11") or nowhere ("Ears=-"),
// so models laid out differently (the bots animate body and ears with one animator each)
// play the same clips. A one-shot fires on a parameter that turned true since the last
// frame even if it is false again by the time the animator runs.
//
// Off screen the pose is not sampled: while every shown renderer under the targets lay
// more than a couple of metres outside every camera's view in the last rendered frame,
// the layers' weights, clocks and one-shots still run (and "active" channels still show
// and hide their targets), but the targets are not moved. The pose is the right one again
// from the first frame a camera comes near, so a character walking into view looks as if
// it had been animated all along. Nothing in play may read an animated part's place for
// that reason (sensors and colliders sit outside the animated parts). With no camera, or
// renderers the last pass did not place, the animator poses as usual.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

struct AnimationSet;
class GameObject;
class Renderer;
class Transform;

class Animator final : public Component {
 public:
  /// Resource path of the animation set ("Animation/Bean").
  const std::string& AnimationSetPath() const { return m_SetPath; }
  void SetAnimationSet(const std::string& path);

  /// Sets a boolean parameter; an empty name is ignored. Unknown names are kept too, so
  /// a caller may set a parameter no clip listens to.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  /// Current weight of the named layer, 0..1 (tests, tools); 0 when there is none.
  float LayerWeight(std::string_view layer) const;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  /// Advances the pose by `dt` seconds (Update passes the frame's game time).
  void Advance(float dt);

 private:
  struct Target {
    Ref<GameObject> object;
    Vector3 restPosition, restEuler, restScale;
    // The pose last written and the transform's change count just after: a pose that
    // is the same again (a layer at rest) is not written, so the transform stays unchanged.
    Vector3 shownPosition, shownEuler, shownScale;
    uint64_t shownCount = 0;
    bool shown = false;
  };
  struct LayerState {
    float weight = 0.0f;
    float shotTime = -1.0f;  // seconds into a playing one-shot, -1 when idle
    bool lastTrigger = false;
    bool hasActive = false;  // has an "active" channel, the only kind sampled off screen
    // The parameter bits the layer's "when" and "unless" name, when all are among the
    // first 64 parameters (masks): then its test is two masks, not a walk of its lists.
    bool masks = false;
    uint64_t when = 0, unless = 0;
  };
  void Bind();
  int ParamIndex(std::string_view name) const;
  /// True when every shown renderer under the targets was well out of view last frame.
  bool OffScreen() const;
  void WritePose(Target& target, Transform& tr, const Vector3& dPos, const Vector3& dRot, const Vector3& dScale);

  std::string m_SetPath;
  std::shared_ptr<const AnimationSet> m_Set;
  struct Param {
    std::string name;
    bool value = false;
    bool rose = false;  // turned true since the last Advance
  };
  std::vector<Param> m_Params;
  // The values of the first 64 parameters as bits, kept with m_Params.
  uint64_t m_ValueBits = 0;
  std::vector<std::string> m_Bind;
  std::vector<int> m_ParamOfSetParam;  // set's parameter index -> m_Params index
  std::vector<Target> m_Targets;
  // Per target, this frame's offsets summed over the layers (sized when binding); active
  // is the largest "active" value, -1 without such a channel.
  struct Sums {
    Vector3 pos, rot, scale;
    float active = -1.0f;
  };
  std::vector<Sums> m_Sums;
  std::vector<Ref<Renderer>> m_Renderers;  // under the targets, found when binding
  std::vector<LayerState> m_Layers;
  float m_Time = 0.0f;
  // Settled: after the last full frame every layer rested (weight 1 while its test holds,
  // 0 while it fails, one-shots idle), no layer that shows or hides a part was on, and every
  // test reads the value bits. Until a parameter changes (m_ValueBits differs from
  // m_SettledBits) or rises, an off-screen frame then changes nothing but the clock.
  bool m_Settled = false;
  uint64_t m_SettledBits = 0;
  bool m_AnyRose = false;  // some parameter's `rose` is set
};

}  // namespace engine
