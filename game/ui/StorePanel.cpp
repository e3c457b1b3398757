/*
 * Builds the store from two sources: the owned ids in PlayerModel and the catalogue in
 * StoreSystem. Init fetches both, finds the widgets, subscribes and fills the lists. From then on
 * the model drives the view: starCount rewrites the balance, models rebuilds both lists, and
 * currentModel refreshes the existing rows in place. Drags on the touch field leave as global
 * events, so the panel never handles the model itself.
 */
#include "game/ui/StorePanel.h"

#include <algorithm>

#include "engine/arch/EventBus.h"
#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Text.h"
#include "game/core/AddStarCommand.h"
#include "game/core/Events.h"
#include "game/core/PlayerModel.h"
#include "game/core/StoreSystem.h"
#include "game/ui/GameUI.h"
#include "game/ui/MainMenuPanel.h"
#include "game/ui/ModelTouchField.h"
#include "game/ui/StoreItem.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(StorePanel);

namespace {
constexpr const char* kListRoot = "RightPanel/Content/ScrollView/Viewport/Content/";
}

void StorePanel::Init() {
  m_StoreSystem = &GetSystem<StoreSystem>();
  m_PlayerModel = &GetModel<PlayerModel>();
  // Order matters: InitComponent reads the star count through m_PlayerModel, InitEvent hooks the
  // widgets it found, and UpdateView needs the two lists.
  InitComponent();
  InitEvent();
  UpdateView();
}

void StorePanel::InitComponent() {
  m_BackBtn = WidgetLookup::Ensure<engine::Button>(*this, "Header/BackBtn");
  m_StarCountText = WidgetLookup::Ensure<engine::Text>(*this, "Header/StarCountPanel/StarCountText");
  m_AddStarBtn = WidgetLookup::Ensure<engine::Button>(*this, "Header/StarCountPanel/AddStarBtn");
  m_LockedContent = GetTransform().Find(std::string(kListRoot) + "LockList");
  m_UnlockedContent = GetTransform().Find(std::string(kListRoot) + "UnlockList");
  // A missing list is survivable: the code that walks or fills the lists tests each one for null,
  // so the other still works.
  if (!m_LockedContent || !m_UnlockedContent) engine::Log::Warning("StorePanel: the template has no LockList or UnlockList");
  m_ModelJoystick = WidgetLookup::Ensure<ModelTouchField>(*this, "TouchField/ModelJoystick");
  if (m_StarCountText) m_StarCountText->SetText(std::to_string(m_PlayerModel->starCount.Value()));
}

void StorePanel::InitEvent() {
  if (ModelTouchField* field = m_ModelJoystick.Get()) {
    field->onDrag.AddListener([this] {
      if (m_ModelJoystick) engine::EventBus::Global().Send(RotateModelPosEvent{m_ModelJoystick->Horizontal()});
    });
    field->onRelease.AddListener([] { engine::EventBus::Global().Send(ResetModelPosEvent{}); });
  }
  if (m_BackBtn) m_BackBtn->OnClick().AddListener([this] { Back(); });
  if (auto* nav = GetComponent<engine::FocusNavigator>()) nav->OnBack().AddListener([this] { Back(); });
  if (m_AddStarBtn) m_AddStarBtn->OnClick().AddListener([this] { SendCommand(AddStarCommand(100)); });
  // The lambda captures `this`, so the registration has to end with the object. The same holds for
  // the two registrations below.
  m_PlayerModel->starCount
      .Register([this](const int& stars) {
        if (m_StarCountText) m_StarCountText->SetText(std::to_string(stars));
      })
      .UnRegisterWhenGameObjectDestroyed(*this);
  // Buying a skin moves its row from one list to the other, so an in-place refresh would not do
  // here.
  m_PlayerModel->models.Register([this](const ModelList&) { UpdateView(); }).UnRegisterWhenGameObjectDestroyed(*this);
  // The worn mark moves with the worn skin.
  m_PlayerModel->currentModel
      .Register([this](const std::string&) {
        for (engine::Transform* list : {m_LockedContent.Get(), m_UnlockedContent.Get()})
          if (list)
            for (auto* row : list->GetGameObject().GetComponentsInChildren<StoreItem>()) row->UpdateItem();
      })
      .UnRegisterWhenGameObjectDestroyed(*this);
}

void StorePanel::Back() {
  GameUI* ui = GameUI::Instance();
  ui->HidePanel<StorePanel>();
  ui->ShowPanel<MainMenuPanel>();
}

void StorePanel::ShowPanel(Callback callback) {
  GetArchitecture().SendEvent(ToStorePosEvent{});
  BasePanel::ShowPanel(std::move(callback));
}

void StorePanel::UpdateView() {
  // Destruction waits for the end of the frame, so ChildCount stays fixed while this loop runs.
  // Until then a list holds the hidden old rows beside the new ones.
  for (engine::Transform* list : {m_LockedContent.Get(), m_UnlockedContent.Get()})
    if (list)
      for (int i = 0; i < list->ChildCount(); ++i) {
        // Gone from the layout at once; the object itself goes at the end of the frame.
        engine::GameObject& row = list->GetChild(i)->GetGameObject();
        row.SetActive(false);
        engine::Object::Destroy(&row);
      }

  std::vector<ModelItem> owned;
  // The value is a pointer, and null counts as owning nothing. An owned id that the catalogue
  // lacks gets no row. Rows follow the order of the ids, not that of the catalogue.
  if (const auto& ids = m_PlayerModel->models.Value())
    for (const auto& id : *ids)
      if (const ModelItem* item = m_StoreSystem->GetModelItem(id)) owned.push_back(*item);
  std::vector<ModelItem> others;
  // The rest of the catalogue, in its own order: with A, B, C on sale and C, A owned, the unlocked
  // list reads C, A and the locked list reads B.
  for (const auto& item : m_StoreSystem->models) {
    auto copy = item.Clone();
    if (std::find(owned.begin(), owned.end(), *copy) == owned.end()) others.push_back(*copy);
  }

  auto addRows = [](const std::vector<ModelItem>& rows, engine::Transform* list, const char* name) {
    if (!list) return;
    for (const auto& row : rows) {
      engine::GameObject* go = nullptr;
      try {
        go = engine::Instantiate(kRowTemplate, list);
      } catch (const engine::SceneFileError& e) {
        engine::Log::Warning(std::string("StorePanel: no store row (") + e.what() + ")");
        // The same template serves every row, so one failure gives up on this list after a single
        // warning instead of one per skin.
        return;
      }
      go->SetName(name);
      // SetData binds the row's widgets itself, so this works even if the row has not woken yet.
      if (auto* item = go->GetComponent<StoreItem>()) item->SetData(row);
    }
  };
  addRows(owned, m_UnlockedContent.Get(), "UnlockedItem");
  addRows(others, m_LockedContent.Get(), "LockedItem");
}

}  // namespace Quillmarch::UI
