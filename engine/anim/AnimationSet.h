#pragma once
// An animation set: the data an Animator plays. JSON:
//
//   { "blendTime": 0.12,
//     "layers": [
//       { "name": "run", "when": ["IsMoving"], "unless": [],
//         "channels": [ { "target": "Body", "property": "position.y", "wave": "bounce",
//                         "amplitude": 0.08, "frequency": 3.2, "phase": 0, "offset": 0 } ] },
//       { "name": "land", "trigger": "IsGround", "duration": 0.25, "channels": [...] } ] }
//
// A layer with "when"/"unless" holds while every "when" parameter is true and every
// "unless" one false; a layer with "trigger" plays once, for "duration" seconds, each time
// that parameter turns true. Properties: position.x|y|z (metres), rotation.x|y|z
// (degrees), scale.x|y|z, "squash" (scale.y + v, scale.x and z - v/2) and "active" (the
// target is shown while the layer's value is above 0.5). Waves, with t the time in
// seconds (a one-shot's own time, u = t / duration):
//   constant  amplitude
//   sine      amplitude * sin(2 pi (frequency t + phase))
//   bounce    amplitude * |sin(pi (frequency t + phase))|     (a step per half cycle)
//   spin      amplitude * t                                    (degrees per second)
//   pulse     amplitude * sin(pi u)                            (one-shots: up and back)
//   decay     amplitude * (1 - u)^2 * cos(2 pi frequency t)    (one-shots: a wobble that dies)
// and "offset" is added to every value.
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AnimationChannel {
  enum class Property { PositionX, PositionY, PositionZ, RotationX, RotationY, RotationZ, ScaleX, ScaleY, ScaleZ, Squash, Active };
  enum class Wave { Constant, Sine, Bounce, Spin, Pulse, Decay };
  int target = 0;  // index into AnimationSet::targets
  Property property = Property::PositionY;
  Wave wave = Wave::Sine;
  float amplitude = 0, frequency = 1, phase = 0, offset = 0;
  float Value(float t, float u) const;
};

struct AnimationLayer {
  std::string name;
  std::vector<int> when, unless;  // indices into AnimationSet::parameters
  int trigger = -1;
  float duration = 0.3f;
  std::vector<AnimationChannel> channels;
};

struct AnimationSet {
  float blendTime = 0.12f;
  std::vector<std::string> parameters;  // every parameter a layer names
  std::vector<std::string> targets;     // child paths ("" is the animator's own object)
  std::vector<AnimationLayer> layers;

  /// Parsed once per path and shared; throws std::runtime_error naming the file and field.
  static std::shared_ptr<const AnimationSet> Load(const std::string& path);
  static std::shared_ptr<const AnimationSet> Parse(const std::string& text, const std::string& where);
  static void ClearCache();
};

}  // namespace engine
