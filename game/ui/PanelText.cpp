/*
 * Looks texts up in the localization table, with a caller's text to fall back on, and finds the
 * label that will show them.
 */
#include "game/ui/PanelText.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/LocalizationManager.h"

namespace Quillmarch::UI::PanelText {

std::string Get(const std::string& key, const std::string& fallback) {
  const std::string* text = LocalizationManager::GetInstance().Lookup(key);
  return text ? *text : fallback;
}

// On a miss the result refers to the caller's own `fallback`, so a temporary passed there must not
// be used past the full expression.
const std::string& Ref(const std::string& key, const std::string& fallback) {
  const std::string* text = LocalizationManager::GetInstance().Lookup(key);
  return text ? *text : fallback;
}

// With prefix "start_tip_" and scene "Park" the key is "start_tip_Park". Every language but "zh"
// takes this lookup and gets `text` back on a miss.
std::string Catalogue(const std::string& prefix, const std::string& sceneName, const std::string& text) {
  if (LocalizationManager::GetInstance().language == "zh") return text;
  return Get(prefix + sceneName, text);
}

engine::Text* FindLabel(engine::GameObject& go) {
  if (auto* t = go.GetComponent<engine::Text>()) return t;
  engine::Transform& tr = go.GetTransform();
  for (int i = 0; i < tr.ChildCount(); ++i)
    if (auto* t = FindLabel(tr.GetChild(i)->GetGameObject())) return t;
  return nullptr;
}

}  // namespace Quillmarch::UI::PanelText
