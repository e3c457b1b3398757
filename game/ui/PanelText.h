#pragma once
// Texts the in-game panels write from code. Fixed labels go through the text table, so a
// Chinese run shows the game's own wording and "--lang en" the English one; texts that
// come from the game catalogue are Chinese and have an optional English line in the
// table under a key made from the game's scene name (the browser rows share their scenes).
#include <string>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Quillmarch::UI::PanelText {

/// The text of `key` in the current language, or `fallback` when the table lacks it.
std::string Get(const std::string& key, const std::string& fallback);
/// The same without a copy: the table's own string, or `fallback` itself.
const std::string& Ref(const std::string& key, const std::string& fallback);
/// A catalogue text of a game played in scene `sceneName`: as it stands in Chinese; in English the table's
/// line `prefix` + `sceneName` when there is one.
std::string Catalogue(const std::string& prefix, const std::string& sceneName, const std::string& text);
/// The first text label on `go` or among its descendants (depth first), or null.
engine::Text* FindLabel(engine::GameObject& go);

}  // namespace Quillmarch::UI::PanelText
