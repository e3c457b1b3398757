#pragma once
#include <string>

#include "engine/arch/Architecture.h"

namespace Quillmarch {

/// Wearing a skin: makes an owned skin the current one; a skin not owned changes nothing.
class ReplaceModelCommand final : public engine::ICommand {
 public:
  explicit ReplaceModelCommand(std::string uuid) : m_UUID(std::move(uuid)) {}
  void Execute() override;

  std::string m_UUID;
};

}  // namespace Quillmarch
