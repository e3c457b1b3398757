#pragma once
#include <cstddef>

#include "engine/arch/Architecture.h"

namespace Quillmarch {

/// Takes the reward of a finished daily task: the stars come like every other star
/// income, through a rewarded video (AddStarCommand), and the task is marked collected
/// when the video pays. A task that is unfinished or already collected pays nothing, and
/// a second reward report for the same video pays nothing either.
class CollectTaskRewardCommand final : public engine::ICommand {
 public:
  explicit CollectTaskRewardCommand(size_t index) : m_Index(index) {}
  void Execute() override;

  /// Position of the task in TaskModel::tasks().
  size_t m_Index;
};

}  // namespace Quillmarch
