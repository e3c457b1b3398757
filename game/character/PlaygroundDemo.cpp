/*
 * Plays a scripted run as a phase counter that only moves forward: wait and press the move key,
 * wait for the wall sensor and press Space, release Space, then do nothing. The move key is left
 * held to the end.
 */
#include "game/character/PlaygroundDemo.h"

#include <cstdlib>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/character/CharacterColliderCheck.h"
#include "game/character/PlayerController.h"

namespace Quillmarch::Character {

QM_REGISTER_COMPONENT(PlaygroundDemo);

void PlaygroundDemo::Awake() {
  const char* on = std::getenv("QM_PLAYGROUND_DEMO");
  m_Side = on && std::string_view(on) == "side";
  SetEnabled(on && (std::string_view(on) == "1" || m_Side));
}

void PlaygroundDemo::Update() {
  auto& in = engine::Input::Get();
  m_Time += engine::Engine::Current().GetClock().DeltaTime();
  auto* p = player.Get();
  if (!p) return;
  switch (m_Phase) {
    case 0:
      // The run needs both the turn finished and 0.9 s elapsed: at 60 frames a second the turn
      // takes 0.6 s, so the clock decides, while at 30 it takes 1.2 s and the turn decides.
      if (m_Side && m_TurnFrames < 36) {  // 36 frames at 2.5 degrees
        if (m_TurnFrames == 0) {
          in.InjectGamepadConnected(true);
          in.InjectGamepadAxis(engine::GamepadAxis::RightX, -1.0f);
        }
        if (++m_TurnFrames == 36) in.InjectGamepadAxis(engine::GamepadAxis::RightX, 0.0f);
        break;
      }
      if (m_Time > 0.9f) {
        in.InjectKey(m_Side ? engine::Key::D : engine::Key::W, true);
        m_Phase = 1;
      }
      break;
    case 1:
      if (p->colliderCheck() && p->colliderCheck()->IsWallDected) {
        in.InjectKey(engine::Key::Space, true);
        m_Phase = 2;
      }
      break;
    case 2:
      in.InjectKey(engine::Key::Space, false);
      m_Phase = 3;
      break;
    default: break;
  }
}

}  // namespace Quillmarch::Character
