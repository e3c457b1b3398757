#include "game/ui/GameUI.h"

#include <stdexcept>

#include "engine/core/ResetHook.h"
#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FindOrInstantiate.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "game/core/LogKit.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(GameUI);

namespace {
const engine::ResetHook g_Reset([] { GameUI::Reset(); });
}  // namespace

GameUI* GameUI::Instance() {
  return engine::FindOrInstantiate(m_Instance, "UI/GameUI", "GameUI", [](const std::string& why) {
    engine::Log::Warning("GameUI: the panel manager could not be made (" + why + ")");
  });
}

void GameUI::Init() {
  if (!panelDic) panelDic.emplace();
}

std::string GameUI::ShortName(std::type_index type) {
  std::string name = engine::ComponentRegistry::NameOf(type);
  if (name.empty()) throw std::logic_error(std::string("GameUI: panel type ") + type.name() + " is not a registered component");
  return name;
}

BasePanel* GameUI::Show(const std::string& name, BasePanel* (*find)(engine::GameObject&), Callback callback) {
  Init();
  LogKit::LogInfo("GameUI: Show  [" + name + "]", 0);
  // Created as a child, so the template's local layout is kept.
  engine::GameObject* go = engine::Instantiate("UI/" + name, &GetTransform());
  BasePanel* panel = find(*go);
  if (!panel) {
    engine::Object::Destroy(go);
    throw std::runtime_error("GameUI: the template \"UI/" + name + "\" has no " + name + " component at its root");
  }
  (*panelDic)[name] = panel;
  panel->ShowPanel(std::move(callback));
  return panel;
}

BasePanel* GameUI::ShowPanelByName(const std::string& name, Callback callback) {
  return Show(name, [](engine::GameObject& go) -> BasePanel* { return go.GetComponent<BasePanel>(); }, std::move(callback));
}

void GameUI::Hide(const std::string& name, Callback callback) {
  Init();
  LogKit::LogInfo("GameUI: Hide  [" + name + "]", 0);
  auto it = panelDic->find(name);
  if (it == panelDic->end() || !it->second) return;
  BasePanel* panel = it->second.Get();
  panelDic->erase(it);
  panel->HidePanel(std::move(callback));
}

BasePanel* GameUI::Get(const std::string& name) {
  LogKit::LogInfo("GameUI: Get Panel [" + name + "]", 0);
  if (!panelDic) return nullptr;
  auto it = panelDic->find(name);
  return it == panelDic->end() ? nullptr : it->second.Get();
}

}  // namespace Quillmarch::UI
