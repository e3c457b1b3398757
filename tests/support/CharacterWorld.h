/*
 * Puts a player on a flat floor and gives tests short ways to drive it and read it back.
 * SpawnPlayer comes first: it builds the floor and the rig, instantiates the template, hands the
 * rig's transform over as the camera and ticks the engine. A test then sets input through Stick or
 * In, advances time with the inherited Step and reads Velocity, Position or State. Those readers
 * go straight through the stored player pointer, so they need SpawnPlayer to have run.
 */
#pragma once
// A small world for character tests: a "Ground" floor, the Player template on it and a
// view rig the player's movement is relative to.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneLoader.h"
#include "game/character/CharacterAnimController.h"
#include "game/character/CharacterColliderCheck.h"
#include "game/character/InputSystem.h"
#include "game/character/PlayerController.h"
#include "game/core/GameProj.h"
#include "support/GameFixture.h"

namespace qmtest {

class CharacterWorld : public GameTest {
 protected:
  using PlayerController = Quillmarch::Character::PlayerController;

  static engine::GameObject* Block(const char* name, engine::Vector3 centre, engine::Vector3 size, const char* tag = "Ground",
                                   int layer = engine::Layers::Ground) {
    auto* go = engine::GameObject::Create(name);
    go->SetTag(tag);
    go->SetLayer(layer);
    go->GetTransform().SetPosition(centre);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    return go;
  }
  PlayerController& SpawnPlayer(engine::Vector3 at = {0, 0, 0}) {
    // A box 1 unit high centred at y = -0.5 has its top at y = 0, the default spawn height.
    Block("Floor", {0, -0.5f, 0}, {40, 1, 40});
    m_Rig = engine::GameObject::Create("Rig");
    engine::GameObject* go = engine::Instantiate("Characters/Player");
    go->GetTransform().SetPosition(at);
    m_Player = go->GetComponent<PlayerController>();
    // Set before the first tick, so the player already has its camera when it starts.
    m_Player->playerCamera = &m_Rig->GetTransform();
    Step(30, 0.02f);  // starts and settles on the floor
    return *m_Player;
  }
  Quillmarch::InputSystem& In() { return Quillmarch::GameProj::Interface().GetSystem<Quillmarch::InputSystem>(); }
  engine::Vector3 Velocity() { return m_Player->rb()->Velocity(); }
  engine::Vector3 Position() { return m_Player->GetTransform().Position(); }
  Quillmarch::Character::PlayerState* State() { return m_Player->StateMachine().CurrentState; }
  void Stick(float h, float v) {
    In().SetHorizontal(h);
    In().SetVertical(v);
  }

  engine::GameObject* m_Rig = nullptr;
  PlayerController* m_Player = nullptr;
};

}  // namespace qmtest
