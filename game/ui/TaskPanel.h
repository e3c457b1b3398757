#pragma once
// Today's daily tasks that are not yet collected, one TaskPanelItem row each. The rows
// are rebuilt when the tasks change while the list is open (a collected reward takes its
// row away).
#include "engine/scene/Ref.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace Quillmarch {
class TaskModel;
}

namespace Quillmarch::UI {

class TaskPanel final : public BasePanel {
 public:
  static constexpr const char* kRowTemplate = "UI/TaskPanelItem";

  void Init() override;
  void UpdateView();

  engine::Transform* TaskContent() const { return m_TaskContent.Get(); }

 private:
  engine::Ref<engine::Button> m_CloseBtn;
  engine::Ref<engine::Transform> m_TaskContent;
  TaskModel* m_TaskModel = nullptr;
};

}  // namespace Quillmarch::UI
