#pragma once
#include <memory>
#include <string>
#include <vector>

#include "nlohmann/json_fwd.hpp"

namespace engine {

class GameObject;

/// A loaded scene: a name and the root objects it owns.
class Scene {
 public:
  explicit Scene(std::string name) : m_Name(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return m_Name; }
  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return m_Roots; }
  /// Settings block of the scene file ("settings"), e.g. navigation overrides; null when absent.
  const nlohmann::json* Settings() const { return m_Settings.get(); }
  void SetSettings(const nlohmann::json& s);
  bool IsPersistent() const { return m_Persistent; }

 private:
  friend class SceneTree;     // the root list
  friend class SceneManager;  // the persistent flag

  std::string m_Name;
  std::vector<std::unique_ptr<GameObject>> m_Roots;
  std::shared_ptr<nlohmann::json> m_Settings;
  bool m_Persistent = false;
};

}  // namespace engine
