#pragma once
#include "engine/arch/Architecture.h"

namespace Quillmarch {

/// Fails whatever game is being played (the race pit knows no row of its own).
class FailCurrentGameCommand final : public engine::ICommand {
 public:
  void Execute() override;
};

}  // namespace Quillmarch
