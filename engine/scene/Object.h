#pragma once
// Base of everything a scene holds (game objects and components). Each object carries a
// shared life token so that weak handles (Ref<T>) can tell, without dangling, that the
// object has been destroyed: the token outlives the object and flips once, at the
// end-of-frame sweep that really destroys it.
#include <memory>
#include <string>

namespace engine {

struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  Object() : m_Life(std::make_shared<LifeToken>()) {}
  virtual ~Object() { m_Life->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// False once the object has been swept (or while it is being torn down).
  bool IsAlive() const { return m_Life->alive; }
  const std::shared_ptr<LifeToken>& Life() const { return m_Life; }

  /// Marks the object for destruction at the end of the frame (after `delaySeconds` of game time).
  static void Destroy(Object* obj, float delaySeconds = 0.0f);
  /// True once Destroy was asked for, before the sweep.
  bool IsDestroyPending() const { return m_DestroyPending; }

 protected:
  void MarkDead() { m_Life->alive = false; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class SceneTree;
  std::shared_ptr<LifeToken> m_Life;
  bool m_DestroyPending = false;
};

}  // namespace engine
