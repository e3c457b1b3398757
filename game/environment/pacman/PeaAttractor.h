#pragma once
// The player's pea magnet; it pulls peas only once `open` is set (the HUD's video unlock).
#include "engine/scene/Component.h"

namespace Quillmarch::Environment::PacMan {

class PeaAttractor final : public engine::Component {
 public:
  /// Pulls peas while true.
  bool open = false;

  void Reflect(engine::FieldVisitor& v) override { v("open", open); }
};

}  // namespace Quillmarch::Environment::PacMan
