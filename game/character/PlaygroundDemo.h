#pragma once
// A hands-off run for looking at the Playground without a keyboard (offscreen screenshots,
// animation strips): with QM_PLAYGROUND_DEMO=1 in the environment it holds W from half a
// second in, and presses Space once the player's front sensor touches the 1 m ledge, through
// the engine's input queue exactly as a keyboard would. With QM_PLAYGROUND_DEMO=side it
// first turns the view a quarter left with the pad's right stick and runs with D, so the
// run is seen from the side (animation strips). Otherwise it does nothing.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Quillmarch::Character {

class PlayerController;

class PlaygroundDemo final : public engine::Component {
 public:
  engine::Ref<PlayerController> player;

  void Reflect(engine::FieldVisitor& v) override { v("player", player); }
  void Awake() override;
  void Update() override;

 private:
  float m_Time = 0.0f;
  int m_Phase = 0;
  bool m_Side = false;
  int m_TurnFrames = 0;
};

}  // namespace Quillmarch::Character
