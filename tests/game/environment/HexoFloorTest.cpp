// The hexagon floor: tiles wearing one step per entry of any character into their touch
// trigger, the removal animation's timeline and callback, a character dropping through
// to the floor below, and the revival offer between floors, paid and not paid.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/arch/EventBus.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneLoader.h"
#include "game/character/NeoColliderCheck.h"
#include "game/character/PlayerController.h"
#include "game/core/Events.h"
#include "game/environment/hexo/HexoBlock.h"
#include "game/environment/hexo/HexoDestroyAnim.h"
#include "game/environment/hexo/HexoLevelController.h"
#include "game/environment/hexo/HexoPlayerRevival.h"
#include "game/environment/hexo/HexoResurrectionCheckBlock.h"
#include "game/flow/GameSceneController.h"
#include "game/services/DistributionSdk.h"
#include "game/ui/GameUI.h"
#include "game/ui/ResurrectionPanel.h"
#include "support/GameFixture.h"
#include "support/QuietLevel.h"

using namespace engine;
using namespace Quillmarch;
using namespace Quillmarch::Environment::Hexo;
using Quillmarch::Character::PlayerController;

namespace {

using qmtest::QuietLevel;
using qmtest::SilentSdk;

std::shared_ptr<const FallTrapItem> Kind(int looks) {
  auto kind = std::make_shared<FallTrapItem>();
  for (int i = 0; i < looks; ++i) kind->trapMaterials.push_back(Material::FromHex(i == 0 ? "#000010" : i == 1 ? "#000020" : "#000030"));
  return kind;
}

class HexoFloorTest : public qmtest::GameTest {
 protected:
  static constexpr float kStep = 0.02f;

  /// A 2 m tile at `at` (top at at.y + 0.25) on `parent`: solid face, touch trigger above
  /// it, removal mesh below it, in the arena's structure.
  HexoBlock* MakeTile(const char* name, Vector3 at, int looks, float waitTime = 0.5f, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    if (parent) go->GetTransform().SetParent(&parent->GetTransform());
    go->GetTransform().SetPosition(at);
    go->SetTag("Ground");
    go->SetLayer(Layers::Ground);
    go->AddComponent<BoxCollider>()->SetSize({2, 0.5f, 2});
    go->AddComponent<MeshRenderer>()->SetMaterial(Material::FromHex("#45c1ff"));
    GameObject* touch = GameObject::Create("Touch");
    touch->GetTransform().SetParent(&go->GetTransform());
    touch->GetTransform().SetLocalPosition({0, 0.55f, 0});
    touch->SetLayer(Layers::Trigger);
    auto* box = touch->AddComponent<BoxCollider>();
    box->SetSize({1.9f, 0.6f, 1.9f});
    box->SetIsTrigger(true);
    touch->AddComponent<NeoColliderCheck>()->checkTags = {"Player", "Character"};
    GameObject* anim = GameObject::Create("DestroyAnim");
    anim->GetTransform().SetParent(&go->GetTransform());
    auto* animMr = anim->AddComponent<MeshRenderer>();
    animMr->SetEnabled(false);
    anim->AddComponent<HexoDestroyAnim>();
    auto* block = go->AddComponent<HexoBlock>();
    block->m_trapConfig = Kind(looks);
    block->waitTime = waitTime;
    block->destroyBlockMat = Material::FromHex("#ffffff80");
    go->SetActive(true);
    return block;
  }
  /// A body that can be put into and out of a trigger by hand: a kinematic capsule with a tag.
  GameObject* Walker(const char* name, const char* tag) {
    GameObject* go = GameObject::Create(name);
    go->SetTag(tag);
    go->GetTransform().SetPosition({0, -50, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.4f);
    cap->SetHeight(1.5f);
    cap->SetCenter({0, 0.75f, 0});
    return go;
  }
  static MeshRenderer* Face(HexoBlock* b) { return b->GetGameObject().GetComponent<MeshRenderer>(); }
  static std::string FaceLook(HexoBlock* b) { return Face(b)->SharedMaterial()->name; }
};

TEST_F(HexoFloorTest, StepsAreCountedPerEntryFromAnyCharacterAndWearThroughTheLooks) {
  HexoBlock* tile = MakeTile("Tile", {0, 0, 0}, 3);
  GameObject* bot = Walker("Bot", "Character");
  GameObject* player = Walker("Player", "Player");
  GameObject* other = Walker("Crate", "Untagged");
  Step(2, kStep);
  const Vector3 on{0.3f, 0.25f, 0}, off{0, -50, 0};
  struct Move {
    GameObject* who;
    Vector3 to;
    int frames;  // physics steps spent there
    int countAfter;
    const char* lookAfter;
    bool fallingAfter;
  };
  // Three looks: the first step shows the third, the second the second, the third falls.
  const std::vector<Move> moves = {
      {other, on, 10, 3, "#45c1ff", false},   // untagged: not a step
      {bot, on, 30, 2, "#000030", false},     // one entry, a long stay: one step
      {player, on, 5, 1, "#000020", false},   // a second character while the first stays
      {player, off, 5, 1, "#000020", false},  // leaving is not a step
      {bot, off, 5, 1, "#000020", false},
      {bot, on, 5, 0, "#000020", true},       // the third entry starts the fall
  };
  for (size_t i = 0; i < moves.size(); ++i) {
    SCOPED_TRACE("move " + std::to_string(i));
    moves[i].who->GetTransform().SetPosition(moves[i].to);
    Step(moves[i].frames, kStep);
    EXPECT_EQ(tile->destroyCount, moves[i].countAfter);
    EXPECT_EQ(FaceLook(tile), moves[i].lookAfter);
    EXPECT_EQ(tile->IsDestroying(), moves[i].fallingAfter);
  }
}

TEST_F(HexoFloorTest, TheFirstStepStartsTheFallOfATileWithOneLookOrNone) {
  for (int looks : {0, 1}) {
    SCOPED_TRACE(looks);
    HexoBlock* tile = MakeTile("Tile", {0, 0, 0}, looks);
    tile->UpdateTrap();
    EXPECT_TRUE(tile->IsDestroying());
    Object::Destroy(&tile->GetGameObject());
    Step(1);
  }
}

TEST_F(HexoFloorTest, RemovalIsOneSequenceOfTwoPointTwoSecondsThenTheCallback) {
  GameObject* go = GameObject::Create("Anim");
  go->GetTransform().SetLocalPosition({0, 3, 0});
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->SetMaterial(Material::FromHex("#ffffff80"));
  mr->SetColor({1, 0, 0, 1});
  mr->SetEnabled(false);
  auto* anim = go->AddComponent<HexoDestroyAnim>();
  GameObject* owner = GameObject::Create("Owner");
  auto* host = owner->AddComponent<HexoLevelController>();  // any component runs the routine
  double calledAt = -1.0;
  host->StartCoroutine(anim->DoAnim([&] { calledAt = Eng().GetClock().Time(); }));
  struct Mark {
    float t;       // seconds after the start
    float height;  // local y
    float alpha;
    float green;   // white's green channel, from the red it started at
  };
  // The steps keep the library's default ease (out-quad): half the time is three quarters of the way.
  const std::vector<Mark> marks = {
      {0.1f, 3.0f, 1.0f, 0.0f},      // the delay: nothing moves
      {0.5f, 2.625f, 1.0f, 0.75f},   // half the way down and to white
      {0.8f, 2.5f, 1.0f, 1.0f},      // at the bottom, white
      {1.5f, 2.875f, 0.174f, 1.0f},  // half the rise, seven twelfths of the fade
      {2.0f, 2.99f, 0.0f, 1.0f},     // the fade ends 0.2 s before the rise
  };
  float now = 0.0f;
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.t);
    while (now < m.t - 1e-4f) {
      Step(1, 0.01f);
      now += 0.01f;
    }
    EXPECT_TRUE(mr->Enabled());
    EXPECT_NEAR(go->GetTransform().LocalPosition().y, m.height, 0.03f);
    EXPECT_NEAR(mr->GetColor().a, m.alpha, 0.03f);
    EXPECT_NEAR(mr->GetColor().g, m.green, 0.03f);
    EXPECT_LT(calledAt, 0.0);
  }
  Step(25, 0.01f);  // to 2.25 s
  EXPECT_NEAR(go->GetTransform().LocalPosition().y, 3.0f, 1e-3f);
  ASSERT_GE(calledAt, 0.0);
  EXPECT_NEAR(calledAt, 2.2, 0.03);
}

TEST_F(HexoFloorTest, AFallWaitsInRealTimeThroughAPauseThenRemovesTheTile) {
  HexoBlock* tile = MakeTile("Tile", {0, 0, 0}, 2, 0.5f);
  int changes = 0;
  EventBus::Global().Register<Environment::NavEnvironmentChangeEvent>([&](const auto&) { ++changes; });
  Ref<GameObject> ref(&tile->GetGameObject());
  tile->UpdateTrap();
  tile->UpdateTrap();
  ASSERT_TRUE(tile->IsDestroying());
  Eng().GetClock().SetTimeScale(0.0f);  // behind the revival panel, say
  Step(30);                               // 0.5 s of real time
  Step(1);
  EXPECT_FALSE(Face(tile)->Enabled()) << "the face is gone once the wait is over";
  tile->UpdateTrap();  // stepped on while falling: counted, no second fall
  EXPECT_EQ(tile->destroyCount, -1);
  Eng().GetClock().SetTimeScale(1.0f);
  Step(60 * 2);  // the animation runs on game time: not yet over at 2.0 s
  EXPECT_TRUE(ref);
  EXPECT_EQ(changes, 0);
  Step(15);
  EXPECT_FALSE(ref);
  EXPECT_EQ(changes, 1);
}

TEST_F(HexoFloorTest, LayersOfferTheirStandingTilesTopFirst) {
  GameObject* top = GameObject::Create("Top");
  GameObject* low = GameObject::Create("Low");
  top->GetTransform().SetPosition({0, 8, 0});
  auto* topLevel = top->AddComponent<HexoLevelController>();
  auto* lowLevel = low->AddComponent<HexoLevelController>();
  HexoBlock* a = MakeTile("A", {-2, 8, 0}, 3, 0.5f, top);
  MakeTile("B", {2, 8, 0}, 3, 0.5f, top);
  MakeTile("C", {0, 0, 0}, 3, 0.5f, low);
  GameObject::Create("Stray")->GetTransform().SetParent(&top->GetTransform());  // no tile: skipped
  auto* trigger = GameObject::Create("Revival")->AddComponent<HexoResurrectionCheckBlock>();
  trigger->hexoLevels = {topLevel, lowLevel};

  Vector3 spot;
  ASSERT_TRUE(trigger->TryGetAlivePos(spot));
  EXPECT_EQ(spot, Vector3(-2, 10, 0)) << "the first tile of the top layer, 2 m above its origin";
  a->UpdateTrap();
  a->UpdateTrap();
  a->UpdateTrap();  // falling, though still there
  EXPECT_EQ(topLevel->GetAliveBlock().size(), 1u);
  ASSERT_TRUE(trigger->TryGetAlivePos(spot));
  EXPECT_EQ(spot, Vector3(2, 10, 0));
  trigger->hexoLevels = {lowLevel};
  ASSERT_TRUE(trigger->TryGetAlivePos(spot));
  EXPECT_EQ(spot, Vector3(0, 2, 0));
  trigger->hexoLevels = {};
  EXPECT_FALSE(trigger->TryGetAlivePos(spot));
  EXPECT_EQ(spot, Vector3::Zero());
}

// Two floors of one tile 8 m apart, a revival sheet between them, and the player on top.
class HexoRevivalTest : public HexoFloorTest {
 protected:
  void SetUp() override {
    HexoFloorTest::SetUp();
    GameObject* level = GameObject::Create("Level");
    level->AddComponent<QuietLevel>();
    level->AddComponent<HexoPlayerRevival>();
    GameObject* top = GameObject::Create("Top");
    topLevel = top->AddComponent<HexoLevelController>();
    GameObject* low = GameObject::Create("Low");
    low->AddComponent<HexoLevelController>();
    upper = MakeTile("Upper", {0, 8, 0}, 1, 0.2f, top);
    lower = MakeTile("Lower", {0, 0, 0}, 3, 0.2f, low);
    spare = MakeTile("Spare", {6, 8, 0}, 3, 0.2f, top);
    GameObject* sheet = GameObject::Create("Revival");
    sheet->GetTransform().SetPosition({0, 4, 0});
    sheet->SetLayer(Layers::Trigger);
    auto* box = sheet->AddComponent<BoxCollider>();
    box->SetSize({30, 0.6f, 30});
    box->SetIsTrigger(true);
    sheet->AddComponent<NeoColliderCheck>()->checkTags = {"Player"};
    revival = sheet->AddComponent<HexoResurrectionCheckBlock>();
    revival->hexoLevels = {topLevel};
  }
  void TearDown() override {
    DistributionSdk::Current().reset();
    HexoFloorTest::TearDown();
  }
  PlayerController& SpawnPlayer() {
    GameObject* rig = GameObject::Create("Rig");
    GameObject* go = Instantiate("Characters/Player");
    go->GetTransform().SetPosition({0, 8.3f, 0});
    auto* p = go->GetComponent<PlayerController>();
    p->playerCamera = &rig->GetTransform();
    return *p;
  }
  /// Steps until the player is below `y` or `seconds` of game time have passed.
  void FallBelow(PlayerController& p, float y, float seconds) {
    for (int i = 0; i < seconds / kStep && p.GetTransform().Position().y > y; ++i) Step(1, kStep);
  }
  UI::ResurrectionPanel* Panel() { return UI::GameUI::Instance()->GetPanel<UI::ResurrectionPanel>(); }
  bool PanelOpen() { return Panel() && Panel()->GetGameObject().ActiveInHierarchy(); }

  HexoLevelController* topLevel = nullptr;
  HexoBlock *upper = nullptr, *lower = nullptr, *spare = nullptr;
  HexoResurrectionCheckBlock* revival = nullptr;
};

TEST_F(HexoRevivalTest, AWornTileDropsItsCharacterOntoTheFloorBelow) {
  revival->hexoLevels = {};  // nothing to offer: the fall goes on
  PlayerController& p = SpawnPlayer();
  Step(20, kStep);  // lands: the one-look tile starts to fall at once
  EXPECT_TRUE(upper->IsDestroying());
  EXPECT_NEAR(p.GetTransform().Position().y, 8.25f, 0.1f) << "still walkable while it falls";
  Step(static_cast<int>((0.2f + 2.2f) / kStep) + 5, kStep);
  FallBelow(p, 1.0f, 3.0f);
  Step(50, kStep);
  EXPECT_NEAR(p.GetTransform().Position().y, 0.25f, 0.1f) << "on the lower tile";
  EXPECT_EQ(lower->destroyCount, 2) << "landing is a step on the lower tile";
  EXPECT_FALSE(PanelOpen());
}

TEST_F(HexoRevivalTest, APaidOfferPutsThePlayerOnASurvivingTileAndArmsTheTriggerAgain) {
  MakeBridge(false);  // off Android the video pays at once
  PlayerController& p = SpawnPlayer();
  FallBelow(p, 4.0f, 5.0f);
  ASSERT_TRUE(PanelOpen());
  EXPECT_EQ(Eng().GetClock().TimeScale(), 0.0f);
  EXPECT_TRUE(revival->playerIsTriggered);
  Panel()->agreeEvent.Invoke();
  EXPECT_LT(Vector3::Distance(p.GetTransform().Position(), {6, 10, 0}), 0.01f) << "2 m above the spare tile";
  EXPECT_LT(p.rb()->Velocity().Magnitude(), 0.01f);
  EXPECT_FALSE(revival->playerIsTriggered);
  Step(60);
  EXPECT_FALSE(PanelOpen());
  EXPECT_EQ(Eng().GetClock().TimeScale(), 1.0f);
  Step(60, kStep);
  EXPECT_NEAR(p.GetTransform().Position().y, 8.25f, 0.1f) << "standing on the spare tile";
}

TEST_F(HexoRevivalTest, AnUnpaidOfferLeavesThePlayerFallingAndDecliningEndsTheOffers) {
  auto sdk = std::make_shared<SilentSdk>();
  DistributionSdk::Current() = sdk;
  Application::SetPlatform(RuntimePlatform::Android);
  MakeBridge(false);
  PlayerController& p = SpawnPlayer();
  FallBelow(p, 4.0f, 5.0f);
  ASSERT_TRUE(PanelOpen());
  const Vector3 at = p.GetTransform().Position();
  Panel()->agreeEvent.Invoke();
  EXPECT_EQ(std::count(sdk->calls.begin(), sdk->calls.end(), "openVideo"), 1);
  EXPECT_EQ(p.GetTransform().Position(), at);
  EXPECT_TRUE(PanelOpen());
  EXPECT_TRUE(revival->playerIsTriggered);
  Panel()->cancelEvent.Invoke();
  Panel()->HidePanel();
  Step(60);
  EXPECT_FALSE(PanelOpen());
  Step(60, kStep);
  EXPECT_NEAR(p.GetTransform().Position().y, 0.25f, 0.1f) << "fell on to the lower floor";
  // Up again and through the sheet once more: the declined trigger offers nothing.
  p.GetTransform().SetPosition({0, 6, 0});
  FallBelow(p, 1.0f, 3.0f);
  EXPECT_FALSE(PanelOpen());
}

}  // namespace
