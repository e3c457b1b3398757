/*
 * Panels are built from templates under this manager and tracked by name. Show first uses up a
 * panel that Prepare left in m_Prepared and otherwise calls Build; it enters the result in
 * panelDic and only then lets it show itself. Hide takes the entry out again before the panel
 * hides. The typed calls pass a finder that fetches the expected component from the template's
 * root.
 */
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

// The name serves both as map key and as template path, so a type without a registered name is
// refused here instead of leading to the path "UI/".
std::string GameUI::ShortName(std::type_index type) {
  std::string name = engine::ComponentRegistry::NameOf(type);
  if (name.empty()) throw std::logic_error(std::string("GameUI: panel type ") + type.name() + " is not a registered component");
  return name;
}

BasePanel* GameUI::Build(const std::string& name, BasePanel* (*find)(engine::GameObject&)) {
  // Created as a child, so the template's local layout is kept.
  engine::GameObject* go = engine::Instantiate("UI/" + name, &GetTransform());
  BasePanel* panel = find(*go);
  if (!panel) {
    // The instance already hangs under the manager, so without this a failed build would leave an
    // object in the scene.
    engine::Object::Destroy(go);
    throw std::runtime_error("GameUI: the template \"UI/" + name + "\" has no " + name + " component at its root");
  }
  return panel;
}

BasePanel* GameUI::Show(const std::string& name, BasePanel* (*find)(engine::GameObject&), Callback callback) {
  Init();
  if (LogKit::openLog) LogKit::LogInfo("GameUI: Show  [" + name + "]", 0);
  BasePanel* panel = nullptr;
  auto prepared = m_Prepared.find(name);
  if (prepared != m_Prepared.end()) {
    panel = prepared->second.Get();
    // A prepared panel is handed out once. If its reference yields nothing, Build makes a new one
    // below.
    m_Prepared.erase(prepared);
  }
  if (!panel) panel = Build(name, find);
  (*panelDic)[name] = panel;
  panel->ShowPanel(std::move(callback));
  return panel;
}

BasePanel* GameUI::Prepare(const std::string& name, BasePanel* (*find)(engine::GameObject&)) {
  Init();
  BasePanel* panel = Build(name, find);
  panel->GetGameObject().SetActive(false);
  // Build has already succeeded here; had it thrown, the older waiting panel would still be in
  // place.
  if (BasePanel* older = m_Prepared[name].Get()) engine::Object::Destroy(&older->GetGameObject());
  m_Prepared[name] = panel;
  // The registry's entry is made now too (empty, so nothing is registered yet): showing the
  // panel then only fills it in.
  panelDic->try_emplace(name);
  return panel;
}

BasePanel* GameUI::ShowPanelByName(const std::string& name, Callback callback) {
  return Show(name, [](engine::GameObject& go) -> BasePanel* { return go.GetComponent<BasePanel>(); }, std::move(callback));
}

void GameUI::Hide(const std::string& name, Callback callback) {
  Init();
  if (LogKit::openLog) LogKit::LogInfo("GameUI: Hide  [" + name + "]", 0);
  auto it = panelDic->find(name);
  // An entry can be empty: Prepare adds one before its panel is ever shown.
  if (it == panelDic->end() || !it->second) return;
  BasePanel* panel = it->second.Get();
  // Erased before HidePanel, so a callback that shows the same panel type again does not lose its
  // new entry.
  panelDic->erase(it);
  panel->HidePanel(std::move(callback));
}

BasePanel* GameUI::Get(const std::string& name) {
  if (LogKit::openLog) LogKit::LogInfo("GameUI: Get Panel [" + name + "]", 0);
  if (!panelDic) return nullptr;
  auto it = panelDic->find(name);
  return it == panelDic->end() ? nullptr : it->second.Get();
}

}  // namespace Quillmarch::UI
