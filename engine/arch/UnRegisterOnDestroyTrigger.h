#pragma once
#include <vector>

#include "engine/arch/Unregistration.h"
#include "engine/scene/Component.h"

namespace engine {

/// Added on demand to an object whose destruction ends registrations.
class UnRegisterOnDestroyTrigger final : public Component {
 public:
  void Add(const Unregistration& u) { m_Pending.push_back(u); }
  void OnDestroy() override;

 private:
  std::vector<Unregistration> m_Pending;
};

}  // namespace engine
