/*
 * Hands the action key to TaskModel, which counts, stores and announces it.
 */
#include "game/core/TaskProgressCommand.h"

#include "game/core/TaskModel.h"

namespace Quillmarch {

void TaskProgressCommand::Execute() { GetModel<TaskModel>().TriggerActionPoint(m_ActionKey); }

}  // namespace Quillmarch
