#pragma once
// How the computer player plays one kind of level. Each frame of play the autoplay asks
// the level's strategy where to go; it turns that into a push of the move stick and,
// when asked, a press of the jump button. Strategies are registered by scene name.
#include <functional>
#include <memory>
#include <string>

#include "engine/math/Vector3.h"

namespace Quillmarch::Character {
class PlayerController;
}

namespace Quillmarch::Autoplay {

/// What a strategy wants this frame.
struct Steer {
  /// Where to go, world space, horizontal; zero stands still.
  engine::Vector3 direction;
  /// Press the jump button this frame.
  bool jump = false;
};

class AutoplayStrategy {
 public:
  virtual ~AutoplayStrategy() = default;
  /// Called once a level's play begins (after the countdown).
  virtual void Begin(Character::PlayerController& player) { (void)player; }
  /// One frame of play; `dt` in seconds of game time.
  virtual Steer Update(Character::PlayerController& player, float dt) = 0;

  using Factory = std::function<std::unique_ptr<AutoplayStrategy>()>;
  /// Registers the strategy for a level scene (a later one for the same scene wins).
  static void Register(const std::string& sceneName, Factory factory);
  /// A new strategy for the scene, or null when none is registered.
  static std::unique_ptr<AutoplayStrategy> For(const std::string& sceneName);
};

}  // namespace Quillmarch::Autoplay
