#pragma once
// A run-wide pool of parked fruit bombs, emptied at every level start.
#include <deque>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Quillmarch::Environment {

class FruitBombPool {
 public:
  static void Clear() { m_FruitPool.clear(); }
  static size_t Count() { return m_FruitPool.size(); }

 private:
  static inline std::deque<engine::Ref<engine::GameObject>> m_FruitPool;
};

}  // namespace Quillmarch::Environment
