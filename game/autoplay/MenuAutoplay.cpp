#include "game/autoplay/MenuAutoplay.h"

#include <climits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/autoplay/Autoplay.h"
#include "game/core/GameProj.h"
#include "game/core/PlayerModel.h"
#include "game/core/StoreSystem.h"
#include "game/flow/GamePlaySystem.h"
#include "game/ui/GameSummaryPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/MainMenuPanel.h"
#include "game/ui/MapModeItem.h"
#include "game/ui/MapModePanel.h"
#include "game/ui/StoreItem.h"
#include "game/ui/StorePanel.h"
#include "game/ui/TaskPanel.h"
#include "game/ui/TaskPanelItem.h"

namespace Quillmarch::Autoplay {

QM_REGISTER_COMPONENT(MenuAutoplay);

namespace {

// Real seconds after a start press before the menu tries again: well past the
// match-making wait and the level's load.
constexpr float kRetryAfter = 20.0f;

template <class P>
P* Panel() {
  UI::GameUI* ui = UI::GameUI::Instance();
  return ui ? ui->GetPanel<P>() : nullptr;
}

// A panel counts as open once its fade-in is through: a press before that would land on
// a screen the player cannot see yet.
template <class P>
bool Open() {
  P* p = Panel<P>();
  return p && p->GetGameObject().ActiveInHierarchy() && p->Alpha() >= 1.0f;
}

engine::Button* ButtonAt(engine::Component* under, const char* path) {
  if (!under) return nullptr;
  engine::Transform* t = under->GetTransform().Find(path);
  return t ? t->GetGameObject().GetComponent<engine::Button>() : nullptr;
}

template <class C>
std::vector<C*> RowsUnder(engine::Transform* content) {
  std::vector<C*> rows;
  if (!content) return rows;
  for (int i = 0; i < content->ChildCount(); ++i) {
    engine::GameObject& go = content->GetChild(i)->GetGameObject();
    if (!go.ActiveSelf()) continue;  // a row on its way out
    if (C* c = go.GetComponent<C>()) rows.push_back(c);
  }
  return rows;
}

// Every game of a card has its scene among the resources (a level still being built is
// left out rather than stopping the loop on a missing scene).
bool CardPlayable(const UI::MapModeItem& card) {
  auto& games = GameProj::Interface().GetSystem<GamePlaySystem>();
  for (const auto& name : card.gameNames) {
    try {
      if (!engine::Resources::Exists("Scenes/" + games.Find(name)->sceneName, {".json"})) return false;
    } catch (const std::invalid_argument&) {
      return false;
    }
  }
  return !card.gameNames.empty();
}

}  // namespace

bool PressButton(engine::Button* button, const std::string& what) {
  if (!button || !button->GetGameObject().ActiveInHierarchy() || !button->IsInteractable()) {
    engine::Log::Warning("Menu autoplay: " + what + " is not there to press");
    return false;
  }
  engine::Log::Info("Menu autoplay: press " + what);
  button->Click();
  return true;
}

void MenuAutoplay::Install() {
  if (!enabled) return;
  if (engine::FindObjectOfType<MenuAutoplay>()) return;
  engine::GameObject* go = engine::GameObject::Create("MenuAutoplay");
  go->AddComponent<MenuAutoplay>();
  engine::Engine::Current().Scenes().DontDestroyOnLoad(*go);
}

void MenuAutoplay::Update() {
  if (!enabled) return;
  const std::string& scene = engine::Engine::Current().Scenes().ActiveSceneName();
  if (scene == m_Scene) return;
  m_Scene = scene;
  if (m_Visit) StopCoroutine(m_Visit);
  m_Visit = 0;
  if (scene == "MainMenu") m_Visit = StartCoroutine(MainMenuVisit());
  else if (scene == "Summary") m_Visit = StartCoroutine(SummaryVisit());
}

engine::Routine MenuAutoplay::MainMenuVisit() {
  // A match that did not start (a press that found nothing) is tried again; a started one
  // replaces this scene and ends the visit well before the retry.
  for (;;) {
    co_await engine::WaitUntil([] { return Open<UI::MainMenuPanel>(); });
    co_await engine::WaitForSecondsRealtime(pressDelay);
    co_await CollectTasks();
    co_await VisitStore();
    co_await StartMatch();
    co_await engine::WaitForSecondsRealtime(kRetryAfter);
  }
}

engine::Routine MenuAutoplay::CollectTasks() {
  UI::MainMenuPanel* menu = Panel<UI::MainMenuPanel>();
  if (!menu || !menu->TaskBadgeShown()) co_return;
  if (!PressButton(ButtonAt(menu, "LeftBtns/TaskBtn"), "the tasks button")) co_return;
  co_await engine::WaitUntil([] { return Open<UI::TaskPanel>(); });
  // Each collection rebuilds the rows; at most one press per task of the day.
  for (int round = 0; round < 3; ++round) {
    co_await engine::WaitForSecondsRealtime(pressDelay);
    UI::TaskPanel* tasks = Panel<UI::TaskPanel>();
    if (!tasks) co_return;
    TaskPanelItem* finished = nullptr;
    for (auto* row : RowsUnder<TaskPanelItem>(tasks->GetTransform().Find("Panel/TaskScroll/Viewport/Content")))
      if (row->FinishedLook() && !row->Data().IsCollected) {
        finished = row;
        break;
      }
    if (!finished) break;
    PressButton(finished->TakeRewardBtn(), "the reward of the task \"" + finished->Data().Name + "\"");
  }
  PressButton(ButtonAt(Panel<UI::TaskPanel>(), "Panel/Header/CloseBtn"), "the tasks' close button");
  co_await engine::WaitUntil([] { return !Panel<UI::TaskPanel>(); });
}

engine::Routine MenuAutoplay::VisitStore() {
  auto& player = GameProj::Interface().GetModel<PlayerModel>();
  UI::MainMenuPanel* menu = Panel<UI::MainMenuPanel>();
  if (!menu) co_return;
  // Short of every price: one star video first, as a player saving up would.
  {
    int cheapest = INT_MAX;
    for (const auto& skin : GameProj::Interface().GetSystem<StoreSystem>().models)
      if (skin.price >= 0 && !player.Owns(skin.uuid)) cheapest = std::min(cheapest, skin.price);
    if (cheapest != INT_MAX && player.starCount.Value() < cheapest) {
      PressButton(ButtonAt(menu, "Header/StarCountPanel/AddStarBtn"), "the add-star button");
      co_await engine::WaitForSecondsRealtime(pressDelay);
    }
  }
  menu = Panel<UI::MainMenuPanel>();
  if (!PressButton(ButtonAt(menu, "LeftBtns/StoreBtn"), "the store button")) co_return;
  co_await engine::WaitUntil([] { return Open<UI::StorePanel>(); });
  co_await engine::WaitForSecondsRealtime(pressDelay);
  if (UI::StorePanel* store = Panel<UI::StorePanel>()) {
    // The cheapest skin the balance pays for; otherwise the owned skin after the worn one.
    UI::StoreItem* pick = nullptr;
    for (auto* row : RowsUnder<UI::StoreItem>(store->LockedContent()))
      if (row->Data().price >= 0 && row->Data().price <= player.starCount.Value() &&
          (!pick || row->Data().price < pick->Data().price))
        pick = row;
    std::string what = pick ? "the store row of " + pick->Data().name + " (" + std::to_string(pick->Data().price) + " stars)" : "";
    if (!pick) {
      auto owned = RowsUnder<UI::StoreItem>(store->UnlockedContent());
      for (size_t i = 0; i < owned.size(); ++i)
        if (owned[i]->Data().uuid == player.currentModel.Value() && owned.size() > 1) {
          pick = owned[(i + 1) % owned.size()];
          what = "the owned store row of " + pick->Data().name;
        }
    }
    if (pick) {
      PressButton(pick->ItemBtn(), what);
      co_await engine::WaitForSecondsRealtime(pressDelay * 2.0f);  // the model shows the new skin
    }
  }
  PressButton(ButtonAt(Panel<UI::StorePanel>(), "Header/BackBtn"), "the store's back button");
  co_await engine::WaitUntil([] { return Open<UI::MainMenuPanel>(); });
  co_await engine::WaitForSecondsRealtime(pressDelay);
}

engine::Routine MenuAutoplay::StartMatch() {
  UI::MainMenuPanel* menu = Panel<UI::MainMenuPanel>();
  const int way = m_Matches % 3;
  ++m_Matches;
  if (way == 0) {
    PressButton(ButtonAt(menu, "PlayBtns/MatchModeBtn"), "the match-mode button");
    co_return;
  }
  if (way == 1) {
    PressButton(ButtonAt(menu, "PlayBtns/PacManModeBtn"), "the gold-rush button");
    co_return;
  }
  if (!PressButton(ButtonAt(menu, "PlayBtns/MapModeBtn"), "the map-mode button")) co_return;
  co_await engine::WaitUntil([] { return Open<UI::MapModePanel>(); });
  co_await engine::WaitForSecondsRealtime(pressDelay);
  UI::MapModePanel* list = Panel<UI::MapModePanel>();
  if (!list) co_return;
  std::vector<UI::MapModeItem*> cards = list->GetGameObject().GetComponentsInChildren<UI::MapModeItem>();
  for (size_t tried = 0; tried < cards.size(); ++tried) {
    UI::MapModeItem* card = cards[static_cast<size_t>(m_Card++) % cards.size()];
    if (!CardPlayable(*card)) continue;
    PressButton(ButtonAt(card, "AgreeBtn"), "the map-mode card " + card->GetGameObject().Name());
    co_return;
  }
  engine::Log::Warning("Menu autoplay: no map-mode card has all its levels; closing the list");
  PressButton(ButtonAt(list, "CloseBtn"), "the map-mode list's close button");
}

engine::Routine MenuAutoplay::SummaryVisit() {
  // The levels' computer player, when the run has one, answers the results itself.
  if (engine::FindObjectOfType<Autoplay>()) co_return;
  co_await engine::WaitUntil([] { return Open<UI::GameSummaryPanel>(); });
  co_await engine::WaitForSecondsRealtime(pressDelay * 3.0f);  // the result is read first
  PressButton(ButtonAt(Panel<UI::GameSummaryPanel>(), "RightPanel/Buttons/HomeBtn"), "the results' home button");
}

}  // namespace Quillmarch::Autoplay
