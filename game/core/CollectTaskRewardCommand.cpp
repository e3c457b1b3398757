#include "game/core/CollectTaskRewardCommand.h"

#include "game/core/AddStarCommand.h"
#include "game/core/GameProj.h"
#include "game/core/TaskModel.h"

namespace Quillmarch {

void CollectTaskRewardCommand::Execute() {
  auto& model = GetModel<TaskModel>();
  if (m_Index >= model.tasks().size()) return;
  const TaskItem& task = model.tasks()[m_Index];
  if (!task.IsFinish() || task.IsCollected) return;
  // The day's list is fixed for the run, so the index still names this task when the
  // video pays; Collect refuses a second payment.
  const size_t index = m_Index;
  SendCommand(AddStarCommand(task.Reward, [index] { return GameProj::Interface().GetModel<TaskModel>().Collect(index); }));
}

}  // namespace Quillmarch
