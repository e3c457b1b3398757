#pragma once
// The panel manager of the current scene: the scene's user-interface root. It makes
// panels from their templates ("UI/" + the panel's class name) under itself, keeps the
// last one shown of each type in a registry, and hides them on request. It goes away
// with its scene, together with every panel under it.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeindex>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ui/BasePanel.h"

namespace Quillmarch::UI {

class GameUI final : public engine::Component {
 public:
  using Callback = std::function<void()>;

  /// The current scene's manager: one found among the active objects, or a new one made
  /// from "UI/GameUI"; null when that template cannot be loaded.
  static GameUI* Instance();
  /// Forgets the manager (tests).
  static void Reset() { m_Instance = nullptr; }

  /// Creates the empty registry if there is none yet.
  void Init();

  /// Creates a panel of type T from its template, registers it (replacing an older one
  /// of its type, which stays on screen) and shows it. Throws when the template cannot be
  /// loaded or has no T at its root; then nothing is registered.
  template <class T>
  T* ShowPanel(Callback callback = {}) {
    BasePanel* p = Show(ShortName(typeid(T)), [](engine::GameObject& go) -> BasePanel* { return go.GetComponent<T>(); },
                        std::move(callback));
    return static_cast<T*>(p);
  }
  /// Builds a panel of type T from its template now and keeps it hidden and unregistered
  /// (its Init runs now), so that the next ShowPanel<T> shows this one instead of building
  /// it then: a panel that must come up in the middle of play (the HUD at the countdown's
  /// end) is made while the level loads. Throws as ShowPanel does.
  template <class T>
  T* PreparePanel() {
    BasePanel* p = Prepare(ShortName(typeid(T)), [](engine::GameObject& go) -> BasePanel* { return go.GetComponent<T>(); });
    return static_cast<T*>(p);
  }
  /// The same for a panel known only by its registered name ("ControlsPanel"): any panel
  /// component at the root of "UI/" + name is taken.
  BasePanel* ShowPanelByName(const std::string& name, Callback callback = {});
  /// Hides and unregisters the registered live panel of type T, if there is one.
  template <class T>
  void HidePanel(Callback callback = {}) {
    Hide(ShortName(typeid(T)), std::move(callback));
  }
  /// The registered live panel of type T, or null.
  template <class T>
  T* GetPanel() {
    return dynamic_cast<T*>(Get(ShortName(typeid(T))));
  }

  /// Panel type name without namespace ("MatchPanel"), as the component is registered.
  static std::string ShortName(std::type_index type);

 private:
  BasePanel* Show(const std::string& name, BasePanel* (*find)(engine::GameObject&), Callback callback);
  BasePanel* Prepare(const std::string& name, BasePanel* (*find)(engine::GameObject&));
  BasePanel* Build(const std::string& name, BasePanel* (*find)(engine::GameObject&));
  void Hide(const std::string& name, Callback callback);
  BasePanel* Get(const std::string& name);

  static inline engine::Ref<GameUI> m_Instance;
  std::optional<std::map<std::string, engine::Ref<BasePanel>>> panelDic;
  std::map<std::string, engine::Ref<BasePanel>> m_Prepared;  // built ahead, hidden, not yet shown
};

}  // namespace Quillmarch::UI
