/*
 * Turns a wanted world direction into player input by one of two routes. SteerAlongView resolves
 * the direction against the follow camera into two axes, which go straight to InputSystem or, with
 * KeyboardDriver enabled, become injected key presses; PressJump splits the same way. The driver
 * records which keys it has down, and both Move and Release work from that record.
 */
#include "game/autoplay/Steering.h"

#include <array>
#include <cmath>

#include "engine/core/ResetHook.h"
#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "game/character/InputSystem.h"
#include "game/character/PlayerController.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "game/ui/GameUI.h"
#include "game/ui/NormalGamePanel.h"

namespace Quillmarch::Autoplay {

namespace {

// The keys the driver holds down, in the order of kKeys, and whether Space is down.
constexpr std::array<engine::Key, 4> kKeys = {engine::Key::W, engine::Key::S, engine::Key::A, engine::Key::D};
std::array<bool, 4> g_Held{};
bool g_Space = false;

const engine::ResetHook g_Reset([] {
  g_Held.fill(false);
  g_Space = false;
  KeyboardDriver::enabled = false;
});

// An unchanged key is skipped, so steering every frame injects one key-down per hold instead of a
// stream of them.
void Set(size_t i, bool down) {
  if (g_Held[i] == down) return;
  g_Held[i] = down;
  engine::Input::Get().InjectKey(kKeys[i], down);
}

void LetGoOfSpace() {
  if (!g_Space) return;
  g_Space = false;
  engine::Input::Get().InjectKey(engine::Key::Space, false);
}

}  // namespace

// Space goes up first, so a Jump meant for the same frame has to come after this call; made before
// it, the press would be undone at once.
void KeyboardDriver::Move(float horizontal, float vertical) {
  LetGoOfSpace();
  // A key is held when the direction lies within 67.5 degrees of its own: one key for the
  // four main directions, two for the diagonals between them.
  constexpr float kHold = 0.3827f;  // cos 67.5 degrees
  const float len = std::sqrt(horizontal * horizontal + vertical * vertical);
  const bool moving = len > 0.1f;
  // Dividing by the length leaves only the angle to decide: (0.2, 1.0) becomes about (0.20, 0.98)
  // and holds W, while (0.5, 0.5) becomes (0.71, 0.71) and holds W and D.
  const float x = moving ? horizontal / len : 0.0f, y = moving ? vertical / len : 0.0f;
  Set(0, moving && y > kHold);
  Set(1, moving && y < -kHold);
  Set(2, moving && x < -kHold);
  Set(3, moving && x > kHold);
}

void KeyboardDriver::Jump() {
  if (g_Space) return;
  g_Space = true;
  engine::Input::Get().InjectKey(engine::Key::Space, true);
}

void KeyboardDriver::Release() {
  LetGoOfSpace();
  for (size_t i = 0; i < kKeys.size(); ++i) Set(i, false);
}

void PressJump() {
  if (KeyboardDriver::enabled) KeyboardDriver::Jump();
  else GameProj::Interface().SendCommand(UI::PlayerJumpCommand());
}

bool HudTakesInput() {
  UI::GameUI* ui = UI::GameUI::Instance();
  const NormalGamePanel* hud = ui ? ui->GetPanel<NormalGamePanel>() : nullptr;
  return hud && hud->CanMove();
}

void SteerAlongView(const Character::PlayerController* player, const engine::Vector3& worldDirection) {
  engine::Vector3 d = Flat(worldDirection);
  float h = 0.0f, v = 0.0f;
  if (d.SqrMagnitude() >= 1e-4f) {
    d = d.Normalized();
    engine::Vector3 fwd(0, 0, 1), right(1, 0, 0);
    if (player) {
      if (engine::Transform* view = player->playerCamera.Get()) {
        // A pitched camera's forward axis loses length when flattened, so it is normalised again
        // to keep v from shrinking.
        fwd = Flat(view->Forward()).Normalized();
        right = Flat(view->Right()).Normalized();
      }
    }
    // With the view facing +X, right is -Z, so a wanted +Z gives h = -1 and v = 0.
    h = engine::Vector3::Dot(d, right);
    v = engine::Vector3::Dot(d, fwd);
  }
  if (KeyboardDriver::enabled) {
    KeyboardDriver::Move(h, v);
    return;
  }
  auto& input = GameProj::Interface().GetSystem<InputSystem>();
  input.SetHorizontal(h);
  input.SetVertical(v);
}

}  // namespace Quillmarch::Autoplay
