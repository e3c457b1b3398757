/*
 * Sends the jump command on press and shows the button at 92 percent size until release.
 */
#include "game/ui/JoystickJumpButton.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"

QM_REGISTER_COMPONENT(JoystickJumpButton);

void JoystickJumpButton::OnPointerDown(engine::PointerEventData&) {
  GetTransform().SetLocalScale({0.92f, 0.92f, 1.0f});  // pressed look
  auto& game = Quillmarch::GameProj::Interface();
  if (infinite) game.SendCommand<Quillmarch::UI::PlayerInfiniteJumpCommand>();
  else game.SendCommand<Quillmarch::UI::PlayerJumpCommand>();
}

// Sets the scale outright instead of restoring a saved one, so the button is expected to be laid
// out at scale 1.
void JoystickJumpButton::OnPointerUp(engine::PointerEventData&) { GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f}); }
