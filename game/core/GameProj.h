#pragma once
// The game's container: one instance for the run, created on first use. It registers
// its utility, models and systems in a fixed order, then initialises the models and
// then the systems in that order, so that every stored key is read once before any
// scene component uses a model and both catalogues are loaded.
#include "engine/arch/Architecture.h"

namespace Quillmarch {

class GameProj final : public engine::Architecture<GameProj> {
 protected:
  void Init() override;
};

}  // namespace Quillmarch
