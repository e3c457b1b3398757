/*
 * Asks for the platform once, in Awake, and on the web destroys the whole game object, not just
 * this component.
 */
#include "game/character/AutoHide_WebGL.h"

#include "engine/core/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace Quillmarch::Character {

QM_REGISTER_COMPONENT(AutoHide_WebGL);

void AutoHide_WebGL::Awake() {
  if (engine::Application::IsWeb()) engine::Object::Destroy(&GetGameObject());
}

}  // namespace Quillmarch::Character
