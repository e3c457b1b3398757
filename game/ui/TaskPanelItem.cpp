/*
 * Fills one task row from its own copy of the task. SetData stores the copy and the index, then
 * UpdateView switches between the two looks and writes the texts. A click on the finished
 * background runs TakeReward, which sends a command and changes nothing in the row itself. Widgets
 * that were not found are skipped, so an incomplete template still shows the rest.
 */
#include "game/ui/TaskPanelItem.h"

#include <fmt/format.h>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/CollectTaskRewardCommand.h"
#include "game/core/GameProj.h"
#include "game/core/LocalizationManager.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch {

QM_REGISTER_COMPONENT(TaskPanelItem);

namespace {

engine::GameObject* Child(engine::Component& c, const char* path) {
  engine::Transform* t = c.GetTransform().Find(path);
  return t ? &t->GetGameObject() : nullptr;
}

// Task titles and lines are stored in Chinese; the text table has them under "task:" + text.
std::string Localized(const std::string& text) {
  // Text without an entry in the table is shown as stored.
  const std::string* t = LocalizationManager::GetInstance().Lookup("task:" + text);
  return t ? *t : text;
}

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

void TaskPanelItem::Awake() { Bind(); }

// A row made under a screen that is still waking is filled before it wakes itself.
void TaskPanelItem::Bind() {
  // Awake, SetData and UpdateView all come here, in whichever order they run. A second pass would
  // add the click listener again, and one click would then call TakeReward twice.
  if (m_Bound) return;
  m_Bound = true;
  m_TaskCountText = UI::WidgetLookup::Ensure<engine::Text>(*this, "Left/TaskCount");
  m_TaskFinishIcon = Child(*this, "Left/FinishIcon");
  m_TaskNormalBG = Child(*this, "NormalBackground");
  m_TaskFinishBG = Child(*this, "FinishBackground");
  m_TaskNameText = UI::WidgetLookup::Ensure<engine::Text>(*this, "Content/TaskName");
  m_TaskDescriptionText = UI::WidgetLookup::Ensure<engine::Text>(*this, "Content/TaskDescription");
  m_TaskRightPanel = Child(*this, "Right");
  m_TaskRewardText = UI::WidgetLookup::Ensure<engine::Text>(*this, "Right/StarText");
  // The finished background is itself the button. Its reward text is looked up with a plain Find,
  // so a template without that child gives no warning and shows no amount.
  if (m_TaskFinishBG) {
    m_TakeRewardBtn = UI::WidgetLookup::Ensure<engine::Button>(*this, "FinishBackground");
    if (engine::Transform* t = m_TaskFinishBG->GetTransform().Find("Collect/RewardText"))
      m_FinishRewardText = t->GetGameObject().GetComponent<engine::Text>();
  }
  if (m_TakeRewardBtn) m_TakeRewardBtn->OnClick().AddListener([this] { TakeReward(); });
}

void TaskPanelItem::SetData(const TaskItem& data, size_t index) {
  Bind();
  m_data = data;
  m_Index = index;
  UpdateView();
}

void TaskPanelItem::UpdateView() {
  Bind();
  // With Count 3, a CurrentCount of 2 shows "2 / 3", while 3 or more is finished.
  const bool finished = m_data.CurrentCount >= m_data.Count;
  Show(m_TaskNormalBG.Get(), !finished);
  Show(m_TaskFinishBG.Get(), finished);
  if (m_TaskCountText) m_TaskCountText->GetGameObject().SetActive(!finished);
  Show(m_TaskFinishIcon.Get(), finished);
  Show(m_TaskRightPanel.Get(), !finished);
  // Both looks name the task: a finished row must still say what it is for.
  if (m_TaskNameText) m_TaskNameText->SetText(Localized(m_data.Name));
  if (m_TaskDescriptionText) m_TaskDescriptionText->SetText(Localized(m_data.Description));
  if (finished) {
    if (m_FinishRewardText) m_FinishRewardText->SetText(fmt::format("+{}", m_data.Reward));
    // The progress and reward texts keep their old strings here, on hidden objects, which is why
    // CountText and RewardText test for visibility first.
    return;
  }
  if (m_TaskCountText) m_TaskCountText->SetText(fmt::format("{} / {}", m_data.CurrentCount, m_data.Count));
  if (m_TaskRewardText) m_TaskRewardText->SetText(std::to_string(m_data.Reward));
}

void TaskPanelItem::TakeReward() {
  // This can be called without the button, so the state is tested again, against the row's copy
  // and not the live model.
  if (m_data.CurrentCount < m_data.Count || m_data.IsCollected) return;
  GameProj::Interface().SendCommand(CollectTaskRewardCommand(m_Index));
}

bool TaskPanelItem::FinishedLook() const { return m_TaskFinishBG && m_TaskFinishBG->ActiveSelf(); }
std::string TaskPanelItem::CountText() const {
  return m_TaskCountText && m_TaskCountText->GetGameObject().ActiveSelf() ? m_TaskCountText->GetText() : "";
}
std::string TaskPanelItem::NameText() const { return m_TaskNameText ? m_TaskNameText->GetText() : ""; }
std::string TaskPanelItem::DescriptionText() const { return m_TaskDescriptionText ? m_TaskDescriptionText->GetText() : ""; }
std::string TaskPanelItem::RewardText() const {
  return m_TaskRightPanel && m_TaskRightPanel->ActiveSelf() && m_TaskRewardText ? m_TaskRewardText->GetText() : "";
}

}  // namespace Quillmarch
