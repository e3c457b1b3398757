// Registration of the end zones, and the two that are not a goal or a counting pit.
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/NeoColliderCheck.h"
#include "game/core/GameProj.h"
#include "game/environment/avoid/Avoid_GameOverCheck.h"
#include "game/environment/hexo/Hexo_GameOverCheck.h"
#include "game/environment/ice/IceGameEndingCheck.h"
#include "game/environment/ice/Ice_GameOverCheck.h"
#include "game/environment/race/RaceGameEndingCheck.h"
#include "game/environment/race/Race_GameOverCheck.h"
#include "game/flow/FailCurrentGameCommand.h"

namespace Quillmarch::Environment {

using Race::RaceGameEndingCheck;
using Ice::IceGameEndingCheck;
using Ice::Ice_GameOverCheck;
using Avoid::Avoid_GameOverCheck;
using Hexo::Hexo_GameOverCheck;
QM_REGISTER_COMPONENT(RaceGameEndingCheck);
QM_REGISTER_COMPONENT(IceGameEndingCheck);
QM_REGISTER_COMPONENT(Avoid_GameOverCheck);
QM_REGISTER_COMPONENT(Hexo_GameOverCheck);
QM_REGISTER_COMPONENT(Ice_GameOverCheck);
QM_REGISTER_COMPONENT(Race_GameOverCheck);

// Unlike the pits built on PitCheck, this handler records nothing and sends no count. An entry by
// a character tagged Player sends the fail command each time, and bots are ignored.
void Race_GameOverCheck::OnTriggerEnter(engine::Collider& other) {
  if (!CharacterOf(other).CompareTag("Player")) return;
  GameProj::Interface().SendCommand(FailCurrentGameCommand());
}

namespace Ice {

void Ice_GameOverCheck::Reflect(engine::FieldVisitor& v) { v("gamePlayController", gamePlayController); }

// The sensor is fetched here so that Start can subscribe to it.
void Ice_GameOverCheck::Awake() {
  m_ColliderCheck = GetComponent<NeoColliderCheck>();
  RemoveAtGameEnd();
}

void Ice_GameOverCheck::Start() {
  if (!m_ColliderCheck) {
    engine::Log::Warning("Ice_GameOverCheck on '{}': no NeoColliderCheck on its object; it senses nothing", Name());
    return;
  }
  // The listener holds a Ref instead of a bare this, so an enter event that arrives after the zone
  // is destroyed is ignored.
  engine::Ref<Ice_GameOverCheck> self(this);
  m_ColliderCheck->onEnter.AddListener([self](engine::Collider& c) {
    if (self) self->OnSensed(c);
  });
}

// Bots and the player are both recorded, once per name, but only the name "Player" goes on to fail
// the level. Recording comes first, so a second collider of the same body stops at the check above
// it.
void Ice_GameOverCheck::OnSensed(engine::Collider& other) {
  const std::string name = CharacterOf(other).Name();
  if (IsRecorded(name)) return;
  Record(name);
  if (name != "Player") return;
  // The lambda turns the IceSceneController pointer into the base pointer that Controller expects
  // from find. It must capture nothing, or it would not convert to a plain function pointer.
  if (auto* c = Controller(gamePlayController, [] { return static_cast<GameSceneController*>(engine::FindObjectOfType<IceSceneController>()); },
                           "IceSceneController"))
    c->FailGame();
}

}  // namespace Ice
}  // namespace Quillmarch::Environment
