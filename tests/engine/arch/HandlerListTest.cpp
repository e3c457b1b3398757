// EventBus and Bindable share one handler list; both must follow its rule when handlers
// change the list in the middle of a send.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/arch/Bindable.h"
#include "engine/arch/EventBus.h"

using namespace engine;

namespace {

// One way of sending to a list of handlers, so each case runs on both owners.
class Channel {
 public:
  virtual ~Channel() = default;
  // A case may ignore the returned token and its handler stays registered: the first case does so
  // and still expects that handler in its second send.
  virtual Unregistration Add(std::function<void()> fn) = 0;
  virtual void Send() = 0;
  virtual size_t Count() const = 0;
  virtual void Clear() = 0;
  /// Destroys the owner of the list.
  virtual void Drop() = 0;
};

struct Ping {};

class BusChannel final : public Channel {
 public:
  Unregistration Add(std::function<void()> fn) override {
    return m_Bus->Register<Ping>([fn = std::move(fn)](const Ping&) { fn(); });
  }
  void Send() override { m_Bus->Send(Ping{}); }
  // The null check lets a count be asked after Drop, giving 0. Add, Send and Clear have no such
  // check, so a case must not call them once the owner is gone.
  size_t Count() const override { return m_Bus ? m_Bus->HandlerCount<Ping>() : 0; }
  void Clear() override { m_Bus->Clear(); }
  void Drop() override { m_Bus.reset(); }

 private:
  std::unique_ptr<EventBus> m_Bus = std::make_unique<EventBus>();
};

class ValueChannel final : public Channel {
 public:
  Unregistration Add(std::function<void()> fn) override {
    return m_Value->Register([fn = std::move(fn)](const int&) { fn(); });
  }
  // Adding one makes each send a real change of value (0 to 1, then to 2), so the cases don't
  // depend on how Bindable treats an unchanged value.
  void Send() override { m_Value->SetValue(m_Value->Value() + 1); }
  size_t Count() const override { return m_Value ? m_Value->CallbackCount() : 0; }
  // Clearing here replaces the whole Bindable. The new one is built with the old value before
  // reset destroys the old one; called from a handler, this destroys the object whose SetValue is
  // still running.
  void Clear() override { m_Value.reset(new Bindable<int>(m_Value->Value())); }
  void Drop() override { m_Value.reset(); }

 private:
  std::unique_ptr<Bindable<int>> m_Value = std::make_unique<Bindable<int>>(0);
};

struct Case {
  const char* what;
  // Registers handlers that write to `log`, sends, and checks.
  std::function<void(Channel&, std::string& log)> run;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"a handler registered during a send waits for the next",
       [](Channel& ch, std::string& log) {
         bool added = false;
         ch.Add([&] {
           log += "1";
           // Both halves of the comma expression depend on the if, so "2" is registered once. The
           // first send logs 1, the second 1 and 2: 112.
           if (!added) ch.Add([&] { log += "2"; }), added = true;
         });
         ch.Send();
         EXPECT_EQ(log, "1");
         ch.Send();
         EXPECT_EQ(log, "112");
       }},
      {"a handler that removes itself runs no more, the others do",
       [](Channel& ch, std::string& log) {
         // The token exists only once Add has returned, yet the handler needs it, so both reach it
         // through a shared pointer that the handler captures by value.
         auto self = std::make_shared<Unregistration>();
         *self = ch.Add([&, self] {
           log += "1";
           self->UnRegister();
         });
         ch.Add([&] { log += "2"; });
         ch.Send();
         ch.Send();
         EXPECT_EQ(log, "122");
         EXPECT_EQ(ch.Count(), 1u);
       }},
      {"a later handler removed during a send does not run",
       [](Channel& ch, std::string& log) {
         Unregistration second;
         ch.Add([&] {
           log += "1";
           // This runs in both sends, so the second call is on a token already used and must
           // change nothing.
           second.UnRegister();
         });
         second = ch.Add([&] { log += "2"; });
         ch.Add([&] { log += "3"; });
         ch.Send();
         EXPECT_EQ(log, "13");
         ch.Send();
         EXPECT_EQ(log, "1313");
       }},
      {"an earlier handler removed during a send has already run",
       [](Channel& ch, std::string& log) {
         Unregistration first = ch.Add([&] { log += "1"; });
         ch.Add([&] {
           log += "2";
           first.UnRegister();
         });
         ch.Send();
         ch.Send();
         EXPECT_EQ(log, "122");
       }},
      {"clearing during a send stops it",
       [](Channel& ch, std::string& log) {
         ch.Add([&] {
           log += "1";
           ch.Clear();
         });
         ch.Add([&] { log += "2"; });
         ch.Send();
         EXPECT_EQ(log, "1");
         EXPECT_EQ(ch.Count(), 0u);
       }},
      {"a handler that sends again: the inner send runs everyone first",
       [](Channel& ch, std::string& log) {
         bool again = true;
         ch.Add([&] {
           log += "1";
           // The flag is cleared before the inner send, or the recursion would not end. The outer
           // send logs 1, the inner one 1 and 2, then the outer goes on to its own 2: 1122.
           if (again) again = false, ch.Send();
         });
         ch.Add([&] { log += "2"; });
         ch.Send();
         EXPECT_EQ(log, "1122");
       }},
      {"an exception ends the send, reaches the sender and loses no handler",
       [](Channel& ch, std::string& log) {
         bool thrown = false;
         ch.Add([&] { log += "1"; });
         ch.Add([&] {
           log += "2";
           // The flag is set before the throw, so the next send gets through: 12 from the first,
           // 123 from the second.
           if (!thrown) thrown = true, throw std::runtime_error("boom");
         });
         ch.Add([&] { log += "3"; });
         EXPECT_THROW(ch.Send(), std::runtime_error);
         EXPECT_EQ(log, "12");
         ch.Send();
         EXPECT_EQ(log, "12123");
         // The list is not stuck "in a send": removal takes effect at once.
         Unregistration late = ch.Add([&] { log += "4"; });
         late.UnRegister();
         EXPECT_EQ(ch.Count(), 3u);
       }},
      {"the owner destroyed by a handler: the send ends, tokens stay harmless",
       [](Channel& ch, std::string& log) {
         ch.Add([&] {
           log += "1";
           ch.Drop();
         });
         Unregistration second = ch.Add([&] { log += "2"; });
         ch.Send();
         EXPECT_EQ(log, "1");
         // The token outlives the list it was registered in, so this call must cope with an owner
         // that is gone.
         second.UnRegister();
       }},
  };
  return cases;
}

TEST(HandlerListTest, EventBusAndBindableFollowTheSameRule) {
  for (const Case& c : Cases()) {
    for (int owner = 0; owner < 2; ++owner) {
      SCOPED_TRACE(std::string(c.what) + (owner == 0 ? " (EventBus)" : " (Bindable)"));
      std::unique_ptr<Channel> ch;
      if (owner == 0)
        ch = std::make_unique<BusChannel>();
      else
        ch = std::make_unique<ValueChannel>();
      std::string log;
      // Handlers hold references to locals of `run` and can still be registered when it returns,
      // so nothing may be sent on this channel afterwards.
      c.run(*ch, log);
    }
  }
}

}  // namespace
