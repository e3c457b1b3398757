#pragma once
#include <string>

#include "engine/arch/Architecture.h"

namespace Quillmarch {

/// Buying a skin: adds it to the owned list and pays `m_Count` stars. The store checks
/// ownership and balance before sending it; the command checks neither.
class UnlockModelCommand final : public engine::ICommand {
 public:
  UnlockModelCommand(std::string uuid, int count) : m_UUID(std::move(uuid)), m_Count(count) {}
  void Execute() override;

  std::string m_UUID;
  int m_Count;
};

}  // namespace Quillmarch
