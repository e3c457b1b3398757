#pragma once
// A sequence: tweens placed on one timeline (appended one after another, joined to run
// with the previous one, or inserted at a time), driven together. The sequence's own
// delay comes before its timeline; its ease (linear unless set) reshapes the timeline.
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine {

class SequenceCore final : public TweenCore {
 public:
  SequenceCore();
  /// Places `t` at `at` seconds on the timeline.
  void Add(std::shared_ptr<TweenCore> t, float at);
  /// Where the last placed item starts, seconds (Join places the next one there too).
  float LastStart() const { return m_LastStart; }
  /// End of the timeline, seconds.
  float TimelineEnd() const { return duration; }
  /// Makes the timeline at least `end` seconds long (intervals).
  void ExtendTo(float end);

  float TotalDuration() const override { return delay + duration; }
  void GoTo(float time) override;
  void Rewind() override;

 private:
  struct Item {
    std::shared_ptr<TweenCore> tween;
    float at;
  };
  std::vector<Item> m_Items;
  float m_LastStart = 0.0f;
};

}  // namespace engine
