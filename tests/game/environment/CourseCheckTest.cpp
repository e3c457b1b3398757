// Goals, pits and sensor blocks: first-entry recording, bots taken out of play, the count
// event before the controller hears of the player, the player's place, the threshold rule
// deciding first, the removal at game end and the warning for a missing controller.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/arch/EventBus.h"
#include "engine/io/LogCapture.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/ai/AvoidAIController.h"
#include "game/ai/IceAIController.h"
#include "game/ai/RaceAIController.h"
#include "game/character/NeoColliderCheck.h"
#include "game/character/PlayerController.h"
#include "game/core/Events.h"
#include "game/environment/avoid/Avoid_GameOverCheck.h"
#include "game/environment/hexo/Hexo_GameOverCheck.h"
#include "game/environment/ice/IceGameEndingCheck.h"
#include "game/environment/ice/Ice_GameOverCheck.h"
#include "game/environment/race/RaceGameEndingCheck.h"
#include "game/environment/race/Race_GameOverCheck.h"
#include "game/character/CharacterColliderCheck.h"
#include "game/character/CharacterModelController.h"
#include "game/flow/GameSceneController.h"
#include "support/GameFixture.h"

using namespace engine;
using namespace Quillmarch;
using namespace Quillmarch::Environment;

namespace {

/// A level controller that counts race and avoid events under a chosen rule and records
/// how the game ended, without the closing sequences' panels.
class RecordingLevel final : public GameSceneController {
 public:
  GameTriggerType type = GameTriggerType::Equal;
  // With Equal and 100 the handful of entries in a test does not reach the threshold, so by
  // default an ending comes from the zone itself.
  int threshold = 100;
  std::vector<std::string> endings;  // "finish <order>" or "fail"

  void FinishGame(int order) override {
    // The first ending wins. When the threshold rule has already ended the game, the zone's later
    // call is dropped here, so endings shows which of the two decided.
    if (triggered) return;
    triggered = true;
    endings.push_back("finish " + std::to_string(order));
  }
  void FailGame() override {
    if (triggered) return;
    triggered = true;
    endings.push_back("fail");
  }

 protected:
  void OnStart() override {
    GameSceneController::OnStart();
    // The row is set after the base start, so this rule is the one in force whatever the base put
    // in gameData. Type and threshold are copied here, and changing the fields afterwards does not
    // alter the row.
    auto row = std::make_shared<GamePlayItem>();
    row->triggerType = type;
    row->triggerCount = threshold;
    gameData = row;
    CountOn<Race_AddGameTriggerCountEvent>();
    CountOn<Ice_AddGameTriggerCountEvent>();
    CountOn<Avoid_AddGameTriggerCountEvent>();
  }
};

// The helpers are used in order: a level, a zone wired to it, then characters. Tests hand the
// returned colliders straight to the zone's handler, so no physics overlap is needed and the order
// of arrival is exact.
class CourseCheckTest : public qmtest::GameTest {
 protected:
  RecordingLevel& Level(GameTriggerType type = GameTriggerType::Equal, int threshold = 100) {
    auto* go = GameObject::Create("Level");
    // Kept inactive until type and threshold are set, because OnStart reads both. The step after
    // activation lets the level start before a zone sends it events.
    go->SetActive(false);
    auto* l = go->AddComponent<RecordingLevel>();
    l->type = type;
    l->threshold = threshold;
    go->SetActive(true);
    Step(1);
    return *l;
  }
  template <class Check>
  Check& Zone(RecordingLevel& level) {
    auto* go = GameObject::Create("Zone");
    go->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* c = go->AddComponent<Check>();
    // The check classes name their controller field differently. The choice is made at compile
    // time from the fields Check has, so one helper serves both kinds, and a check with neither
    // field does not compile.
    if constexpr (requires { c->m_GamePlayController; }) c->m_GamePlayController = &level;
    else c->gamePlayController = &level;
    Step(1);
    return *c;
  }
  // A character's root with its collider; bots carry their mode's controller.
  template <class Bot = void>
  Collider& Character(const std::string& name, const char* tag) {
    auto* go = GameObject::Create(name);
    go->SetActive(false);
    go->SetTag(tag);
    auto* col = go->AddComponent<BoxCollider>();
    // With the default void there is no bot controller to add, and the branch is discarded at
    // compile time. The result is a tagged collider alone, which the pit test uses as a player
    // without a controller.
    if constexpr (!std::is_void_v<Bot>) {
      go->AddComponent<NavAgent>();
      go->AddComponent<Bot>();
    }
    go->SetActive(true);
    return *col;
  }
  // The name matters as well as the tag: zones record arrivals by name, and a player under another
  // name is counted without an ending being reported.
  Collider& Player(const char* name = "Player") {
    auto* go = GameObject::Create(name);
    go->SetActive(false);
    go->SetTag("Player");
    auto* col = go->AddComponent<BoxCollider>();
    go->AddComponent<Character::PlayerController>();
    go->SetActive(true);
    return *col;
  }
};

TEST_F(CourseCheckTest, RaceGoalRecordsEachArrivalOnceAndPlacesThePlayer) {
  auto& level = Level();
  auto& goal = Zone<Race::RaceGameEndingCheck>(level);
  Collider& bot1 = Character<AI::RaceAIController>("Bot", "Character");
  Collider& bot2 = Character<AI::RaceAIController>("Bot2", "Character");
  Collider& twin = Character<AI::RaceAIController>("Bot", "Character");  // shares a name with the first
  Collider& stray = Character<AI::AvoidAIController>("Stray", "Character");  // not a race bot
  Collider& bot3 = Character<AI::RaceAIController>("Bot3", "Character");
  // Six entries give three records: the second "Bot" entry and the twin repeat a name, and the
  // stray carries the wrong controller.
  for (Collider* c : {&bot1, &bot1, &bot2, &twin, &stray, &bot3}) goal.OnTriggerEnter(*c);
  EXPECT_EQ(goal.m_PassOrder, (std::vector<std::string>{"Bot", "Bot2", "Bot3"}));
  EXPECT_FALSE(bot1.GetGameObject().ActiveSelf());  // bots leave play
  EXPECT_TRUE(twin.GetGameObject().ActiveSelf());   // counted once under the shared name
  EXPECT_TRUE(stray.GetGameObject().ActiveSelf());
  EXPECT_EQ(level.TriggerCount.Value(), 3);
  Collider& player = Player();
  goal.OnTriggerEnter(player);
  EXPECT_EQ(level.TriggerCount.Value(), 4);
  // The order counts from zero: three bots arrived earlier, so the player is fourth in the count
  // and finishes with 3.
  EXPECT_EQ(level.endings, (std::vector<std::string>{"finish 3"}));
  EXPECT_TRUE(player.GetGameObject().ActiveSelf());  // the race leaves the player on the course
}

TEST_F(CourseCheckTest, TheThresholdRuleDecidesBeforeTheZoneTellsTheController) {
  struct Case {
    const char* what;
    GameTriggerType type;
    int threshold;
    // The player's own entry comes on top of these, so the rule sees botsBefore + 1 when the
    // player arrives.
    int botsBefore;
    bool pit;  // an avoid pit instead of the race goal
    std::string ending;
  };
  // For LessOrEqual 3, two bots and the player bring the count to 3, and the rule fails the game
  // before the goal can report a finish. With one bot the count is 2, the rule stays silent and
  // the goal reports 1. For MoreOrEqual 5, four bots make the player's entry the fifth, so the
  // rule wins at -1 and the pit's failure is dropped. With no bots the count is 1 and the pit
  // fails the player.
  const Case cases[] = {
      {"race goal, LessOrEqual 3, player third: eliminated", GameTriggerType::LessOrEqual, 3, 2, false, "fail"},
      {"race goal, LessOrEqual 3, player second: qualifies at 1", GameTriggerType::LessOrEqual, 3, 1, false, "finish 1"},
      {"avoid pit, MoreOrEqual 5, player fifth: wins at -1", GameTriggerType::MoreOrEqual, 5, 4, true, "finish -1"},
      {"avoid pit, MoreOrEqual 5, player first: eliminated", GameTriggerType::MoreOrEqual, 5, 0, true, "fail"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto& level = Level(k.type, k.threshold);
    // Both arms are cast to the shared base because a conditional expression needs one type. The
    // flag k.pit must also steer the casts back below, as it alone tells which class the zone is.
    LevelCheck* zone = k.pit ? static_cast<LevelCheck*>(&Zone<Avoid::Avoid_GameOverCheck>(level))
                             : static_cast<LevelCheck*>(&Zone<Race::RaceGameEndingCheck>(level));
    // The zone's own handler, called through its class.
    auto enter = [&](Collider& c) {
      if (k.pit)
        static_cast<Avoid::Avoid_GameOverCheck*>(zone)->OnTriggerEnter(c);
      else
        static_cast<Race::RaceGameEndingCheck*>(zone)->OnTriggerEnter(c);
    };
    for (int i = 0; i < k.botsBefore; ++i) {
      // Each bot gets a name of its own, since a repeated name would not be counted, and the
      // controller that its zone accepts.
      Collider& bot = k.pit ? Character<AI::AvoidAIController>("Bot" + std::to_string(i), "Character")
                            : Character<AI::RaceAIController>("Bot" + std::to_string(i), "Character");
      enter(bot);
    }
    enter(Player());
    EXPECT_EQ(level.TriggerCount.Value(), k.botsBefore + 1);
    EXPECT_EQ(level.endings, (std::vector<std::string>{k.ending}));
    // Inactive objects are included because the goal switches its bots off. The zone has a
    // collider and goes with them, while the level has none and is destroyed separately. The step
    // completes the removal before the next case builds its own objects.
    for (auto* go : FindObjectsOfType<Collider>(true)) Object::Destroy(&go->GetGameObject());
    Object::Destroy(&level.GetGameObject());
    Step(1);
  }
}

TEST_F(CourseCheckTest, PitsIgnorePlayersWithoutAControllerAndBotsOfOtherModes) {
  auto& level = Level();
  auto& pit = Zone<Avoid::Avoid_GameOverCheck>(level);
  // The tag and the name both match a player here, so the missing PlayerController is the sole
  // reason for the pit to ignore it.
  pit.OnTriggerEnter(Character("Player", "Player"));          // tagged, but no PlayerController
  pit.OnTriggerEnter(Character<AI::RaceAIController>("R", "Character"));
  EXPECT_TRUE(pit.m_PassOrder.empty());
  EXPECT_EQ(level.TriggerCount.Value(), 0);
  Collider& player = Player();
  pit.OnTriggerEnter(player);
  EXPECT_EQ(level.endings, (std::vector<std::string>{"fail"}));
  EXPECT_TRUE(player.GetGameObject().ActiveSelf());  // stays active, falling on
}

TEST_F(CourseCheckTest, TheIceGoalTakesThePlayerOffTheCourseAndWaterEliminates) {
  auto& level = Level();
  auto& goal = Zone<Ice::IceGameEndingCheck>(level);
  Collider& player = Player();
  goal.OnTriggerEnter(player);
  EXPECT_FALSE(player.GetGameObject().ActiveSelf());
  EXPECT_EQ(level.endings, (std::vector<std::string>{"finish 0"}));

  auto& level2 = Level();
  auto* water = GameObject::Create("Water");
  // The object stays inactive until its tags and controller are set, so the block does not start
  // up half configured.
  water->SetActive(false);
  water->AddComponent<BoxCollider>()->SetIsTrigger(true);
  water->AddComponent<NeoColliderCheck>()->checkTags = {"Player", "Character"};
  auto* block = water->AddComponent<Ice::Ice_GameOverCheck>();
  block->gamePlayController = &level2;
  water->SetActive(true);
  Step(1);
  Collider& bot = Character<AI::IceAIController>("IceBot", "Character");
  Collider& p2 = Player();
  // The water block listens to the collider check beside it, so entries are raised through
  // onEnter. The player enters twice but is recorded once and fails the game once.
  for (Collider* c : {&bot, &p2, &p2}) water->GetComponent<NeoColliderCheck>()->onEnter.Invoke(*c);
  EXPECT_EQ(block->m_PassOrder, (std::vector<std::string>{"IceBot", "Player"}));
  EXPECT_EQ(level2.endings, (std::vector<std::string>{"fail"}));
  EXPECT_TRUE(bot.GetGameObject().ActiveSelf());  // water records, it does not take bots out
}

TEST_F(CourseCheckTest, SomeZonesLeaveWhenTheGameEndsAndTheOthersStay) {
  auto& level = Level();
  Zone<Hexo::Hexo_GameOverCheck>(level);
  auto* water = GameObject::Create("Water");
  water->AddComponent<NeoColliderCheck>();
  water->AddComponent<Ice::Ice_GameOverCheck>();
  auto* racePit = GameObject::Create("RacePit");
  racePit->AddComponent<Race_GameOverCheck>();
  auto& goal = Zone<Race::RaceGameEndingCheck>(level);
  // The zones need a step to start before the event is sent, and another one afterwards for their
  // removal to show in the searches.
  Step(1);
  EventBus::Global().Send(GameEndingEvent{});
  Step(1);
  EXPECT_TRUE(FindObjectsOfType<Hexo::Hexo_GameOverCheck>().empty());
  EXPECT_TRUE(FindObjectsOfType<Ice::Ice_GameOverCheck>().empty());
  EXPECT_TRUE(FindObjectsOfType<Race_GameOverCheck>().empty());
  // The goal stays: in the old scene the renamed player is counted but reports nothing.
  ASSERT_EQ(FindObjectsOfType<Race::RaceGameEndingCheck>().size(), 1u);
  goal.OnTriggerEnter(Player("OldPlayer"));
  EXPECT_EQ(level.TriggerCount.Value(), 1);
  EXPECT_TRUE(level.endings.empty());
}

TEST_F(CourseCheckTest, AZoneWithoutItsLevelControllerWarnsOnce) {
  // Capture opens before either zone exists, so a warning is counted whether it comes at start-up
  // or on entry.
  LogCapture log;
  auto* go = GameObject::Create("Goal");
  go->AddComponent<BoxCollider>()->SetIsTrigger(true);
  // The goal is built by hand because the Zone helper would assign a controller, and this test
  // needs a scene with none.
  auto* goal = go->AddComponent<Race::RaceGameEndingCheck>();
  Step(1);
  goal->OnTriggerEnter(Player());
  goal->OnTriggerEnter(Player("Player"));  // same name: ignored
  auto* pit = GameObject::Create("Pit")->AddComponent<Avoid::Avoid_GameOverCheck>();
  Step(1);
  pit->OnTriggerEnter(Player());
  pit->OnTriggerEnter(Player());
  // The exact count of one matters: each zone was entered twice, yet the warning must not repeat.
  // The text names both the check and its object, so a level builder can find the zone.
  EXPECT_EQ(log.Count("RaceGameEndingCheck on 'Goal': no RaceSceneController in the scene"), 1);
  EXPECT_EQ(log.Count("Avoid_GameOverCheck on 'Pit': no AvoidSceneController in the scene"), 1);
}

}  // namespace
