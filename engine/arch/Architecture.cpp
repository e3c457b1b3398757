#include "engine/arch/Architecture.h"

#include <algorithm>

namespace engine {

void IArchitecture::Add(std::type_index type, Kind kind, void* typed, std::unique_ptr<IBelongToArchitecture> obj) {
  if (Find(type)) throw std::logic_error(std::string("registered twice in the container: ") + type.name());
  m_Entries.push_back({type, kind, typed, std::move(obj)});
}

void* IArchitecture::Find(std::type_index type) const {
  for (auto& e : m_Entries)
    if (e.type == type) return e.typed;
  return nullptr;
}

void IArchitecture::InitAll() {
  Init();
  // Models first, then systems, each in registration order. Index loops: an entry's
  // initialisation may register more (they are then initialised at once).
  for (Kind kind : {Kind::Model, Kind::System})
    for (size_t i = 0; i < m_Entries.size(); ++i)
      if (m_Entries[i].kind == kind) {
        auto* e = dynamic_cast<IInitializable*>(m_Entries[i].object.get());
        if (!e->Initialized()) InitEntry(*e);
      }
  m_Initialized = true;
}

std::vector<std::type_index> IArchitecture::RegistrationOrder() const {
  std::vector<std::type_index> out;
  for (auto& e : m_Entries) out.push_back(e.type);
  return out;
}

}  // namespace engine
