#pragma once
// The game's events: small records identified by their type, sent on the global bus
// (engine::EventBus::Global()) or on the container's own bus, as each sender says.
#include "engine/math/Vector3.h"
#include "game/core/LogKit.h"

namespace Quillmarch::Environment {

/// A game is ending (finished or failed); end checks remove themselves.
struct GameEndingEvent {};

namespace detail {
// The trigger-count events are made anew for every send and note it in the trace.
struct TriggerCountEventBase {
  explicit TriggerCountEventBase(int c) : count(c) { LogKit::LogInfo("Add Game Trigger Count Event", 0); }
  int count;
};
}  // namespace detail

struct Race_AddGameTriggerCountEvent : detail::TriggerCountEventBase {
  explicit Race_AddGameTriggerCountEvent(int c = 0) : TriggerCountEventBase(c) {}
};
struct Avoid_AddGameTriggerCountEvent : detail::TriggerCountEventBase {
  explicit Avoid_AddGameTriggerCountEvent(int c = 0) : TriggerCountEventBase(c) {}
};
struct Hexo_AddGameTriggerCountEvent : detail::TriggerCountEventBase {
  explicit Hexo_AddGameTriggerCountEvent(int c = 0) : TriggerCountEventBase(c) {}
};
struct Ice_AddGameTriggerCountEvent : detail::TriggerCountEventBase {
  explicit Ice_AddGameTriggerCountEvent(int c = 0) : TriggerCountEventBase(c) {}
};
struct PacMan_AddGameTriggerCountEvent : detail::TriggerCountEventBase {
  explicit PacMan_AddGameTriggerCountEvent(int c = 0) : TriggerCountEventBase(c) {}
};

/// A hexagon tile was removed.
struct NavEnvironmentChangeEvent {};

}  // namespace Quillmarch::Environment

namespace Quillmarch {

/// The preparation countdown ended: the player may steer.
struct PlayerCanInputEvent {};
struct PlayerResurrectionEvent {
  engine::Vector3 resurrectionPos;
};
struct PlayerNeoResurrectionEvent {};
/// A temporary speed for the player: `speed` for `time` seconds.
struct ResetPlayerMoveSpeedEvent {
  float speed = 0.0f;
  float time = 0.0f;
};
/// The model joystick's horizontal axis while it is dragged.
struct RotateModelPosEvent {
  float range = 0.0f;
};
struct ResetModelPosEvent {};
struct ToMainMenuPosEvent {};
struct ToStorePosEvent {};
struct TaskModelChangeEvent {};

}  // namespace Quillmarch

namespace Quillmarch::UI {

struct JumpBtnClickEvent {};
struct InfiniteJumpClickEvent {};
struct ChangeCameraEvent {};
struct ResetCameraEvent {};

}  // namespace Quillmarch::UI
