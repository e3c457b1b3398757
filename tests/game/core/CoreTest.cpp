/*
 * Exercises the base that the rest of the game stands on: CSV reading, the container with its
 * models, systems and commands, the event buses, bindable values, logging, per-frame updates and
 * the lasting singleton. Most container checks go through GameProj::Interface(), while a small
 * container defined here writes to g_Order to reveal the order of start-up. The bus and bindable
 * tests register lambdas that count or record into locals and then compare the result. Where
 * objects are destroyed or a scene is loaded, the engine must be stepped before the effect can be
 * checked.
 */
#include <gtest/gtest.h>

#include "engine/arch/Bindable.h"
#include "engine/arch/EventBus.h"
#include "engine/io/LogCapture.h"
#include "engine/scene/GameObject.h"
#include "game/core/CommonUpdate.h"
#include "game/core/ConfigModel.h"
#include "game/core/PlayerModel.h"
#include "game/core/StoreSystem.h"
#include "game/core/TaskModel.h"
#include "game/character/InputSystem.h"
#include "game/flow/FocusPauseSystem.h"
#include "game/flow/GamePlaySystem.h"
#include "game/core/CsvParser.h"
#include "game/core/Events.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "game/core/LogKit.h"
#include "game/core/MonoSingleton.h"
#include "support/GameFixture.h"

using namespace Quillmarch;

namespace {

class CoreTest : public qmtest::GameTest {};

TEST_F(CoreTest, CsvGrammar) {
  CsvParser p;
  struct Case {
    const char* name;
    std::string text;
    std::vector<CsvRow> rows;
  };
  // An empty row list means that nothing survived. In the quoted case, 1,"x,y" splits into three
  // cells under two columns, so the row is dropped; two commas under three columns make three
  // empty cells, which fit and are kept.
  const std::vector<Case> cases = {
      {"crlf with trailing blank line", "A,B\r\n1,2\r\n\r\n", {{{"A", "1"}, {"B", "2"}}}},
      {"quoted comma is still a separator", "A,B\n1,\"x,y\"\n", {}},
      {"two commas under three columns", "A,B,C\n,,\n", {{{"A", ""}, {"B", ""}, {"C", ""}}}},
      {"lone CR breaks, spaces kept", "A,B\r x , y \r", {{{"A", " x "}, {"B", " y "}}}},
      {"white-space line skipped", "A\n   \nv\n", {{{"A", "v"}}}},
      {"duplicate column: later wins", "A,A\n1,2\n", {{{"A", "2"}}}},
      {"short line skipped without notice", "A,B\n1\n3,4\n", {{{"A", "3"}, {"B", "4"}}}},
      {"header only", "A,B", {}},
  };
  // One parser handles all the cases in turn, so anything it carried over from one text to the
  // next would show up as a wrong row.
  for (const auto& c : cases) EXPECT_EQ(p.ParseCSV(c.text), c.rows) << c.name;
}

TEST_F(CoreTest, ContainerIsOneInstanceWithTheCsvUtility) {
  GameProj& a = GameProj::Interface();
  GameProj& b = GameProj::Interface();
  EXPECT_EQ(&a, &b);
  EXPECT_TRUE(a.Initialized());
  EXPECT_NE(a.TryGet<CsvParser>(), nullptr);
}

// Entries are listed as utility, models, then systems. Adding, removing or moving a registration
// in GameProj means changing this list too.
TEST_F(CoreTest, GameContainerHoldsItsEntriesInTheirStartUpOrder) {
  const std::vector<std::type_index> order = {typeid(CsvParser), typeid(ConfigModel), typeid(PlayerModel),
                                              typeid(TaskModel), typeid(GamePlaySystem), typeid(InputSystem), typeid(StoreSystem),
                                              typeid(FocusPauseSystem)};
  EXPECT_EQ(GameProj::Interface().RegistrationOrder(), order);
}

// A container of its own shows the start-up order: models before systems, each in
// registration order, all after registration.
std::vector<std::string> g_Order;
struct ModelA : engine::IModel {
  void Init() override { g_Order.push_back("ModelA"); }
};
struct ModelB : engine::IModel {
  void Init() override { g_Order.push_back("ModelB"); }
};
// Asks for ModelB, the model registered last, so the answer is yes only if the whole model pass is
// over.
struct SystemA : engine::ISystem {
  void Init() override {
    // a system sees every model initialised already
    g_Order.push_back(GetModel<ModelB>().Initialized() ? "SystemA(after models)" : "SystemA(too early)");
  }
};
struct TestProj : engine::Architecture<TestProj> {
  void Init() override {
    RegisterUtility(std::make_unique<CsvParser>());
    // The system is registered ahead of both models, so finding it last in g_Order shows that
    // models go first whatever the order of registration.
    RegisterSystem(std::make_unique<SystemA>());
    RegisterModel(std::make_unique<ModelA>());
    RegisterModel(std::make_unique<ModelB>());
    // Written as the last act of registration; an entry initialised during its own Register call
    // would appear before it.
    g_Order.push_back("registered");
  }
};

TEST_F(CoreTest, ContainerStartsModelsThenSystemsInRegistrationOrder) {
  // g_Order is global and has to start empty. The second Interface() call must add nothing,
  // because start-up happens once.
  g_Order.clear();
  TestProj::Interface();
  TestProj::Interface();
  EXPECT_EQ(g_Order, (std::vector<std::string>{"registered", "ModelA", "ModelB", "SystemA(after models)"}));
}

TEST_F(CoreTest, GlobalAndContainerBusesAreSeparate) {
  int global = 0, container = 0;
  // The same event type is registered on both buses, so only the bus used for sending decides
  // which counter moves.
  engine::EventBus::Global().Register<Environment::GameEndingEvent>([&](const auto&) { ++global; });
  GameProj::Interface().RegisterEvent<Environment::GameEndingEvent>([&](const auto&) { ++container; });
  engine::EventBus::Global().Send(Environment::GameEndingEvent{});
  EXPECT_EQ(global, 1);
  EXPECT_EQ(container, 0);
  GameProj::Interface().SendEvent(Environment::GameEndingEvent{});
  EXPECT_EQ(global, 1);
  EXPECT_EQ(container, 1);
  // no handler: dropped
  engine::EventBus::Global().Send(Environment::NavEnvironmentChangeEvent{});
}

TEST_F(CoreTest, HandlersRunInOrderAndRegistrationsEndWithTheirObject) {
  std::vector<int> order;
  auto* go = engine::GameObject::Create("Listener");
  // This registration ends with the listener object, while the next one lasts until its handle is
  // released.
  engine::EventBus::Global().Register<UI::JumpBtnClickEvent>([&](const auto&) { order.push_back(1); }).UnRegisterWhenGameObjectDestroyed(*go);
  auto u = engine::EventBus::Global().Register<UI::JumpBtnClickEvent>([&](const auto&) { order.push_back(2); });
  // The command is sent through the container, but the handlers sit on the global bus, so the
  // command itself has to raise its event there.
  GameProj::Interface().SendCommand(UI::PlayerJumpCommand{});
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  engine::Object::Destroy(go);
  Step(1);
  GameProj::Interface().SendCommand(UI::PlayerJumpCommand{});
  // Only the second handler added an entry this time: the first went with its object and needed no
  // explicit call.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
  u.UnRegister();
  GameProj::Interface().SendCommand(UI::PlayerJumpCommand{});
  EXPECT_EQ(order.size(), 3u);
}

TEST_F(CoreTest, PauseIsSetNotCounted) {
  auto& proj = GameProj::Interface();
  proj.SendCommand(PauseGameCommand{});
  proj.SendCommand(PauseGameCommand{});
  EXPECT_EQ(Eng().GetClock().TimeScale(), 0.0f);
  // Two pauses are undone by one resume. Code that pauses therefore cannot rely on its own pause
  // outlasting a resume sent from elsewhere.
  proj.SendCommand(ResumeGameCommand{});
  EXPECT_EQ(Eng().GetClock().TimeScale(), 1.0f);
}

TEST_F(CoreTest, BindableNotifiesOnlyOnChangeAndListsByIdentity) {
  engine::Bindable<int> stars(5);
  std::vector<int> seen;
  stars.Register([&](const int& v) { seen.push_back(v); });
  // The value is already 5, so nothing is recorded; the change to 7 is the one entry expected.
  stars.SetValue(5);
  stars.SetValue(7);
  EXPECT_EQ(seen, std::vector<int>{7});
  auto list = std::make_shared<std::vector<std::string>>();
  engine::Bindable<std::shared_ptr<std::vector<std::string>>> owned(list);
  int calls = 0;
  owned.Register([&](const auto&) { ++calls; });
  list->push_back("a");
  owned.SetValue(list);  // same list object: nobody hears
  EXPECT_EQ(calls, 0);
  // Editing the list in place leaves the pointer equal, so SetValue stays silent; Announce is the
  // way to tell listeners about such an edit.
  owned.Announce();
  EXPECT_EQ(calls, 1);
}

TEST_F(CoreTest, LogKitWritesOnlyWhenSwitchedOn) {
  engine::LogCapture cap;
  LogKit::LogInfo("hidden", 0);
  EXPECT_FALSE(cap.Contains("hidden"));
  LogKit::openLog = true;
  LogKit::LogInfo("shown", 0);
  // Level 1 is filtered out although logging is on, while level 0 passes.
  LogKit::LogInfo("out of range", 1);
  EXPECT_TRUE(cap.Contains("shown"));
  EXPECT_FALSE(cap.Contains("out of range"));
  EXPECT_EQ(LogKit::GetColorString(static_cast<LogColor>(0)), "white");
  // Blue has no colour string of its own and gets the same "white" fallback as the value 0.
  EXPECT_EQ(LogKit::GetColorString(LogColor::Blue), "white");
  EXPECT_EQ(LogKit::GetColorString(LogColor::Cyan), "cyan");
}

struct Ticker : engine::Component, IUpdateable {
  int n = 0;
  void OnUpdate(float) override { ++n; }
};

TEST_F(CoreTest, CommonUpdateOncePerFrameAndSkipsTheDestroyed) {
  auto* cu = engine::GameObject::Create("CommonUpdate")->AddComponent<CommonUpdate>();
  auto* a = engine::GameObject::Create("A")->AddComponent<Ticker>();
  auto* b = engine::GameObject::Create("B")->AddComponent<Ticker>();
  cu->Register(a);
  // Registering twice must not mean two updates: after one frame the counter stands at 1.
  cu->Register(a);
  cu->Register(b);
  Step(1);
  EXPECT_EQ(a->n, 1);
  engine::Object::Destroy(&b->GetGameObject());
  Step(3);  // b is gone; calling it would be a use after free under the sanitizer
  // One update from the first frame and three more make 4. The destroyed ticker has also left the
  // list without being unregistered, so one entry remains.
  EXPECT_EQ(a->n, 4);
  EXPECT_EQ(cu->Count(), 1u);
}

// Adds one each time it is resumed, once per frame, and does not end by itself. The coroutine
// keeps only a reference to n, so the variable must still exist whenever the routine is resumed.
engine::Routine Count(int& n) {
  for (;;) {
    ++n;
    co_await engine::NextFrame();
  }
}

TEST_F(CoreTest, SecondMonoSingletonDestroysItselfAndTheFirstKeepsRunning) {
  WriteAsset("Scenes/Later.json", R"({"objects":[{"name":"Placed","components":[{"type":"MonoSingleton"}]}]})");
  int n = 0;
  // The first instance is made before the scene that brings another one, so the placed object is
  // the late arrival that has to go, together with its whole game object.
  MonoSingleton& first = MonoSingleton::Instance();
  first.RunSync(Count(n));
  Eng().Scenes().LoadSceneAsync("Later");
  Step(3);
  EXPECT_EQ(&MonoSingleton::Instance(), &first);
  EXPECT_EQ(engine::GameObject::Find("Placed"), nullptr);
  // The first run plus one resume in each of three frames gives at least 4, so the routine went on
  // across the scene change.
  EXPECT_GE(n, 4);
}

}  // namespace
