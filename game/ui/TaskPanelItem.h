#pragma once
// One row of the daily-task list. An unfinished task shows its progress ("1 / 3"), name,
// description and star reward; a finished one shows the finished look with a tick, and its
// whole row becomes the button that collects the reward.
#include <cstddef>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/TaskItem.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Quillmarch {

class TaskPanelItem final : public engine::Component {
 public:
  const TaskItem& Data() const { return m_data; }
  /// Stores the task and its place in the day's list, and shows it.
  void SetData(const TaskItem& data, size_t index);

  void Awake() override;
  void UpdateView();
  /// Collects the finished task's reward (through a rewarded video, like every star income).
  void TakeReward();

  engine::Button* TakeRewardBtn() const { return m_TakeRewardBtn.Get(); }
  bool FinishedLook() const;
  std::string CountText() const;
  std::string NameText() const;
  std::string DescriptionText() const;
  std::string RewardText() const;

 private:
  void Bind();
  bool m_Bound = false;
  TaskItem m_data;
  size_t m_Index = 0;
  engine::Ref<engine::Text> m_TaskCountText;
  engine::Ref<engine::GameObject> m_TaskFinishIcon;
  engine::Ref<engine::GameObject> m_TaskNormalBG;
  engine::Ref<engine::GameObject> m_TaskFinishBG;
  engine::Ref<engine::Text> m_TaskNameText;
  engine::Ref<engine::Text> m_TaskDescriptionText;
  engine::Ref<engine::GameObject> m_TaskRightPanel;
  engine::Ref<engine::Text> m_TaskRewardText;
  engine::Ref<engine::Text> m_FinishRewardText;
  engine::Ref<engine::Button> m_TakeRewardBtn;
};

}  // namespace Quillmarch
