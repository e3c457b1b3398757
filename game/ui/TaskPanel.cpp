/*
 * Finds the widgets once in Init, then draws the list from the task model, first there and again
 * on each change event. A redraw drops the old rows and builds new ones, so nothing kept in a row
 * survives it. Init has to run before UpdateView, which relies on the model pointer set there.
 */
#include "game/ui/TaskPanel.h"

#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "game/core/Events.h"
#include "game/core/TaskModel.h"
#include "game/ui/GameUI.h"
#include "game/ui/TaskPanelItem.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(TaskPanel);

void TaskPanel::Init() {
  m_TaskModel = &GetModel<TaskModel>();
  m_CloseBtn = WidgetLookup::Ensure<engine::Button>(*this, "Panel/Header/CloseBtn");
  m_TaskContent = GetTransform().Find("Panel/TaskScroll/Viewport/Content");
  if (!m_TaskContent) engine::Log::Warning("TaskPanel: the template has no \"Panel/TaskScroll/Viewport/Content\"");
  if (m_CloseBtn) m_CloseBtn->OnClick().AddListener([] { GameUI::Instance()->HidePanel<TaskPanel>(); });
  if (auto* nav = GetComponent<engine::FocusNavigator>())
    nav->OnBack().AddListener([] { GameUI::Instance()->HidePanel<TaskPanel>(); });
  // The listener captures this panel, so the subscription ends with the object; left registered,
  // it would call into a destroyed panel.
  GetArchitecture()
      .RegisterEvent<TaskModelChangeEvent>([this](const TaskModelChangeEvent&) { UpdateView(); })
      .UnRegisterWhenGameObjectDestroyed(*this);
  UpdateView();
}

void TaskPanel::UpdateView() {
  engine::Transform* content = m_TaskContent.Get();
  if (!content) return;
  for (int i = 0; i < content->ChildCount(); ++i) {
    // Gone from the layout at once; the object itself goes at the end of the frame.
    engine::GameObject& row = content->GetChild(i)->GetGameObject();
    row.SetActive(false);
    engine::Object::Destroy(&row);
  }
  const auto& tasks = m_TaskModel->tasks();
  for (size_t i = 0; i < tasks.size(); ++i) {
    if (tasks[i].IsCollected) continue;
    engine::GameObject* row = nullptr;
    try {
      row = engine::Instantiate(kRowTemplate, content);
    } catch (const engine::SceneFileError& e) {
      engine::Log::Warning(std::string("TaskPanel: no task row (") + e.what() + ")");
      return;
    }
    row->SetName("TaskPanelItem");
    // The index is the place in the full list, collected tasks included, not the row number: with
    // only task 0 collected, the first row carries 1.
    if (auto* item = row->GetComponent<TaskPanelItem>()) item->SetData(tasks[i], i);
  }
}

}  // namespace Quillmarch::UI
