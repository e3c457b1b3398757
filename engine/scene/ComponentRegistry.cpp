/*
 * Keeps two tables filled by Add: name to factory, used by Create and Has, and type to name, used
 * by NameOf. Registration macros fill them during static initialisation, before main runs.
 */
#include "engine/scene/ComponentRegistry.h"

#include <map>
#include <stdexcept>
#include <unordered_map>

#include "engine/scene/Component.h"

namespace engine {

namespace {
struct Tables {
  // The transparent comparator lets find take a string_view without building a string.
  std::map<std::string, ComponentRegistry::Factory, std::less<>> byName;
  std::unordered_map<std::type_index, std::string> names;
};
Tables& T() {
  static Tables t;  // built by static initialisers of every component's file
  return t;
}
}  // namespace

void ComponentRegistry::Add(std::string name, std::type_index type, Factory factory) {
  auto& t = T();
  // Checked before either table changes, so a refused name leaves both as they were.
  if (t.byName.count(name)) throw std::logic_error("component type registered twice: " + name);
  // Must come before the move of name below. A type registered under two names can be created by
  // both, but NameOf gives the later one.
  t.names[type] = name;
  t.byName.emplace(std::move(name), std::move(factory));
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto& t = T();
  auto it = t.byName.find(name);
  if (it == t.byName.end()) return nullptr;
  return it->second();
}

bool ComponentRegistry::Has(std::string_view name) { return T().byName.find(name) != T().byName.end(); }

std::string ComponentRegistry::NameOf(std::type_index type) {
  auto& t = T();
  auto it = t.names.find(type);
  return it == t.names.end() ? std::string() : it->second;
}

}  // namespace engine
