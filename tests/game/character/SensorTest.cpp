// The trigger sensors: tag filtering and one stay per physics step (NeoColliderCheck),
// layer filtering with exits for any layer (ColliderCheck), and the bot template's
// probes and model parts where the bots look for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneLoader.h"
#include "game/character/CharacterAnimController.h"
#include "game/character/CharacterModelController.h"
#include "game/character/ColliderCheck.h"
#include "game/character/NeoColliderCheck.h"
#include "game/character/PlayerController.h"
#include "game/core/GameProj.h"
#include "game/core/PlayerModel.h"
#include "game/core/StoreSystem.h"
#include "support/GameFixture.h"

using engine::Vector3;

namespace {

// Sensors stay at the origin while visitors wait five units away, so contact begins and ends only
// when a test moves a visitor and steps. The tests pass 0.02 s to Step so that one call step is
// one physics step, which lets them count enters and stays exactly.
class SensorTest : public qmtest::GameTest {
 protected:
  /// A trigger box at the origin and a kinematic box that is moved through it.
  template <class Sensor>
  Sensor* MakeSensor() {
    // The collider is already a trigger when the sensor component joins the object.
    auto* go = engine::GameObject::Create("Sensor");
    go->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    return go->AddComponent<Sensor>();
  }
  // The tag doubles as the object's name. The body is kinematic, so it stays where the test puts
  // it instead of falling, and x = 5 keeps its half-unit box clear of the sensor until the test
  // moves it.
  engine::GameObject* MakeVisitor(const char* tag, int layer) {
    auto* go = engine::GameObject::Create(tag);
    go->SetTag(tag);
    go->SetLayer(layer);
    go->GetTransform().SetPosition({5, 0, 0});
    go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    go->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    return go;
  }
};

TEST_F(SensorTest, NeoColliderCheckHearsOnlyItsTagsOncePerPhysicsStep) {
  auto* sensor = MakeSensor<NeoColliderCheck>();
  sensor->checkTags = {"Ground", "Character"};
  std::vector<std::string> log;
  // The three listeners write to the local log by reference, so they are removed before the test
  // body ends; the sensor object is not destroyed here and could still raise events afterwards.
  sensor->onEnter.AddListener([&](engine::Collider& c) { log.push_back("enter " + c.GetGameObject().Tag()); });
  sensor->onTrigger.AddListener([&](engine::Collider& c) { log.push_back("stay " + c.GetGameObject().Tag()); });
  sensor->onExit.AddListener([&](engine::Collider& c) { log.push_back("exit " + c.GetGameObject().Tag()); });
  auto* obstacle = MakeVisitor("Obstacle", 0);
  auto* ground = MakeVisitor("Ground", engine::Layers::Ground);
  // One step with both visitors outside, so the contact that follows comes from the move and
  // counts as an enter.
  Step(1, 0.02f);
  // The obstacle overlaps the sensor just as the ground does, but its tag is not in checkTags, so
  // it must leave no entry in the log.
  obstacle->GetTransform().SetPosition({0, 0, 0});
  ground->GetTransform().SetPosition({0, 0.1f, 0});
  Step(4, 0.02f);  // four physics steps: the enter, then a stay in each later one
  obstacle->GetTransform().SetPosition({5, 0, 0});
  ground->GetTransform().SetPosition({-5, 0, 0});
  Step(2, 0.02f);
  // Step one gives the enter and steps two to four a stay each. Two steps follow the move away,
  // yet just one exit is logged, because leaving is reported once.
  EXPECT_EQ(log, (std::vector<std::string>{"enter Ground", "stay Ground", "stay Ground", "stay Ground", "exit Ground"}));
  sensor->onEnter.RemoveAllListeners();
  sensor->onTrigger.RemoveAllListeners();
  sensor->onExit.RemoveAllListeners();
  EXPECT_FALSE(sensor->HaveTag("ground")) << "tags are case-sensitive";
}

TEST_F(SensorTest, ColliderCheckStaysForGroundAndWallLayersAndExitsForAny) {
  // This sensor's events carry no collider, so the test can only count them and has to tell the
  // visitors apart by what it moves.
  auto* probe = MakeSensor<ColliderCheck>();
  int stays = 0, exits = 0;
  probe->onTrigger.AddListener([&] { ++stays; });
  probe->onExit.AddListener([&] { ++exits; });
  auto* wall = MakeVisitor("Wall", engine::Layers::Wall);
  auto* other = MakeVisitor("Player", engine::Layers::Player);
  Step(1, 0.02f);
  wall->GetTransform().SetPosition({0, 0, 0});
  other->GetTransform().SetPosition({0, 0.1f, 0});
  Step(5, 0.02f);
  // Five steps make one enter and four stays for the wall. If the Player layer counted as well,
  // the total would be eight.
  EXPECT_EQ(stays, 4) << "one per step after the first, only the wall counts";
  // The wall stays inside, so the single exit must come from the Player-layer visitor, the one
  // whose stays were not counted.
  other->GetTransform().SetPosition({5, 0, 0});
  Step(1, 0.02f);
  EXPECT_EQ(exits, 1) << "a collider of any layer leaving raises the exit";
  probe->onTrigger.RemoveAllListeners();
  probe->onExit.RemoveAllListeners();
}

// The bots look up their parts by these paths; a skin reaches both renderers.
TEST_F(SensorTest, BotTemplateHasThePartsBotsLookUpAndWearsSkins) {
  engine::GameObject* bot = engine::Instantiate("Characters/Bot");
  engine::Transform& t = bot->GetTransform();
  EXPECT_TRUE(bot->CompareTag("Character"));
  EXPECT_NE(bot->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_NE(t.Find("CharacterModel")->GetGameObject().GetComponent<ColliderCheck>(), nullptr);
  for (const char* probe : {"FrontCheck", "BackCheck", "LeftCheck", "RightCheck"})
    EXPECT_NE(t.Find(std::string("CharacterModel/ColliderCheck/") + probe)->GetGameObject().GetComponent<ColliderCheck>(), nullptr) << probe;
  auto* anim = bot->GetComponentInChildren<Quillmarch::Character::Old_CharacterAnimController>();
  ASSERT_NE(anim, nullptr);
  // The flag is set once on the controller and read back from both animators, body and ears, which
  // have to stay in the same state.
  anim->SetBool("IsMoving", true);
  anim->SetBool("", true);
  EXPECT_TRUE(anim->bodyAnim->GetBool("IsMoving"));
  EXPECT_TRUE(anim->earsAnim->GetBool("IsMoving"));

  auto* model = bot->GetComponent<Quillmarch::Character::Old_CharacterModelController>();
  const auto& skins = Quillmarch::GameProj::Interface().GetSystem<Quillmarch::StoreSystem>().models;
  // Index 1 is used below, so a shorter catalogue has to stop the test here.
  ASSERT_GE(skins.size(), 2u);
  model->UpdateModel(skins[1].uuid);
  // A skin is chosen by its uuid, but its material file is found by modelName; the two are not
  // interchangeable.
  auto want = engine::Material::Load("ModelSkinMat/" + skins[1].modelName);
  // Without this check a missing material would be null, and comparing it with a renderer that has
  // none would pass.
  ASSERT_TRUE(want);
  EXPECT_EQ(model->m_Body->SharedMaterial(), want);
  EXPECT_EQ(model->m_Ears->SharedMaterial(), want);
  model->UpdateModel("no such skin");
  EXPECT_EQ(model->m_Body->SharedMaterial(), want) << "an unknown id leaves the look";
}

TEST_F(SensorTest, PlayerWearsTheSelectedSkinAndFollowsAChange) {
  auto& skins = Quillmarch::GameProj::Interface().GetSystem<Quillmarch::StoreSystem>().models;
  auto& player = Quillmarch::GameProj::Interface().GetModel<Quillmarch::PlayerModel>();
  // The skin is selected before the player exists, so the first check covers what the model reads
  // when it starts, not its reaction to a change.
  player.currentModel.SetValue(skins[2].uuid);
  engine::GameObject* go = engine::Instantiate("Characters/Player");
  Step(1);
  auto* model = go->GetComponentInChildren<Quillmarch::Character::CharacterModelController>();
  EXPECT_EQ(model->m_Body->SharedMaterial(), engine::Material::Load("ModelSkinMat/" + skins[2].modelName));
  // No step follows the change, so the model has to put on the new skin within SetValue itself.
  player.currentModel.SetValue(skins[3].uuid);
  EXPECT_EQ(model->m_Ears->SharedMaterial(), engine::Material::Load("ModelSkinMat/" + skins[3].modelName));
}

}  // namespace
