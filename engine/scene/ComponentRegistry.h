#pragma once
// Component types by name, for scene files, templates and the panel manager's short
// class names. Register a type once in its .cpp:  QM_REGISTER_COMPONENT(Rigidbody);
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Component;

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  template <class T>
  static bool Register(std::string name) {
    Add(std::move(name), std::type_index(typeid(T)), [] { return std::unique_ptr<Component>(new T()); });
    return true;
  }
  static void Add(std::string name, std::type_index type, Factory factory);
  /// A new component of the named type, or null when no such type is registered.
  static std::unique_ptr<Component> Create(std::string_view name);
  static bool Has(std::string_view name);
  /// Registered name of a type, or empty.
  static std::string NameOf(std::type_index type);
};

}  // namespace engine

#define QM_REGISTER_COMPONENT_AS(Type, Name) \
  static const bool qm_registered_##Type = ::engine::ComponentRegistry::Register<Type>(Name)
#define QM_REGISTER_COMPONENT(Type) QM_REGISTER_COMPONENT_AS(Type, #Type)
