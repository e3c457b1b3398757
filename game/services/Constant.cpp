/*
 * Bridges the game to the distribution SDK. Awake lays release settings over the scene's values
 * and claims the shared instance. The getters then answer from a fixed test value, the SDK or the
 * cached field, in that order of precedence, and the actions reach the SDK only when OnDevice
 * agrees. Reward handlers wait in rewardEvent and pass through s_Handover from a destroyed bridge
 * to the next one.
 */
#include "game/services/Constant.h"

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/ResetHook.h"
#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/services/DistributionSdk.h"
#include "game/services/SdkSettings.h"

QM_REGISTER_COMPONENT(Constant);

namespace {
const engine::ResetHook g_Reset([] {
  Constant::Reset();
  DistributionSdk::Current().reset();
});

const char* TrueFalse(bool b) { return b ? "True" : "False"; }
// The SDK's answers use a full-width colon after these words.
constexpr const char* kColon = "\xEF\xBC\x9A";
}  // namespace

void Constant::Reflect(engine::FieldVisitor& v) {
  v("isTest", isTest);
  v("nStatus", nStatus);
  v("bAdProj", bAdProj);
  v("bReward", bReward);
  v("nPlan", nPlan);
  v("sChannel", sChannel);
  v("nAge", nAge);
}

void Constant::Awake() {
  // Release settings from the command line or the config file win over the scene's values.
  const SdkSettings& s = SdkSettings::Current();
  // Each setting is optional, and one that is absent leaves the scene's value alone.
  if (s.isTest) isTest = *s.isTest;
  if (s.nStatus) nStatus = *s.nStatus;
  if (s.bAdProj) bAdProj = *s.bAdProj;
  if (s.bReward) bReward = *s.bReward;
  if (s.nPlan) nPlan = *s.nPlan;
  if (s.sChannel) sChannel = *s.sChannel;
  if (s.nAge) nAge = *s.nAge;
  // The first bridge to wake claims the instance; a later one leaves both the instance and the
  // handed-over handlers untouched.
  if (!instance) {
    instance = this;
    // Handlers this bridge already has take precedence. The handover list is cleared either way,
    // so old handlers cannot turn up in a later bridge.
    if (rewardEvent.empty()) rewardEvent = std::move(s_Handover);
    s_Handover.clear();
  }
  engine::Log::Info("Constant Start");
}

// Only the claimed instance hands its handlers on, so destroying a duplicate bridge cannot
// overwrite them.
void Constant::OnDestroy() {
  if (instance.Get() == this && !rewardEvent.empty()) s_Handover = std::move(rewardEvent);
}

// Test mode is checked first, so it never reaches the SDK, even on Android. Callers may use
// DistributionSdk::Current() without a null check once this returns true.
bool Constant::OnDevice() const {
  if (isTest || !engine::Application::IsAndroid()) return false;
  if (!DistributionSdk::Current()) {
    engine::Log::Warning("SDK bridge: running on Android without an SDK; answering from the cached fields");
    return false;
  }
  return true;
}

// The pattern of all the getters: the log line comes before the query, so it shows the cached
// value and not the fresh answer. An SDK answer overwrites the cache.
int Constant::getStatus() {
  engine::Log::Info(fmt::format("getStatus{}", nStatus));
  if (isTest) return 0;
  if (OnDevice()) nStatus = DistributionSdk::Current()->CallInt("getStatus");
  return nStatus;
}

bool Constant::getAdProj() {
  engine::Log::Info(fmt::format("getAdProj{}", TrueFalse(bAdProj)));
  if (isTest) return false;
  if (OnDevice()) bAdProj = DistributionSdk::Current()->CallBool("getAdProj");
  return bAdProj;
}

bool Constant::getReward() {
  engine::Log::Info(fmt::format("getReward{}{}", kColon, TrueFalse(bReward)));
  if (isTest) return false;
  if (OnDevice()) bReward = DistributionSdk::Current()->CallBool("getReward");
  return bReward;
}

std::string Constant::getChannel() {
  engine::Log::Info(fmt::format("getChannel{}{}", kColon, sChannel));
  if (isTest) return "none";
  if (OnDevice()) sChannel = DistributionSdk::Current()->CallString("getChannel");
  return sChannel;
}

int Constant::getAge() {
  engine::Log::Info(fmt::format("getAge{}{}", kColon, nAge));
  // 18 falls in the above-17 branch of ButtonMgr's age mark, which shows text and needs no sprite.
  if (isTest) return 18;
  if (OnDevice()) nAge = DistributionSdk::Current()->CallInt("getAge");
  return nAge;
}

int Constant::getPlan() {
  engine::Log::Info(fmt::format("getPlan{}", nPlan));
  if (isTest) return 0;
  if (OnDevice()) nPlan = DistributionSdk::Current()->CallInt("getPlan");
  return nPlan;
}

void Constant::exit() {
  engine::Log::Info("exit");
  // Test mode quits the application directly; otherwise quitting is left to the SDK, and without
  // one the call is just logged.
  if (isTest) {
    engine::Application::Quit();
    return;
  }
  if (OnDevice()) DistributionSdk::Current()->Call("exit");
}

void Constant::moreGame() {
  engine::Log::Info("moreGame");
  if (OnDevice()) DistributionSdk::Current()->Call("moreGame");
}

void Constant::clickYS() {
  if (isTest) return;
  engine::Log::Info("clickYS");
  if (OnDevice()) DistributionSdk::Current()->Call("clickYS");
}

void Constant::clickKF() {
  if (isTest) return;
  engine::Log::Info("clickKF");
  if (OnDevice()) DistributionSdk::Current()->Call("openDialog", std::string("客服邮箱"), SdkSettings::Current().serviceContact);
}

// On a device the handler is stored and the call returns before any reward is raised. Elsewhere,
// test mode included, no video is requested and the handler runs before this method returns.
void Constant::openVideo(std::function<void()> call) {
  engine::Log::Info("openVideo");
  // Only the latest request is ever paid; its handler stays, so a second report pays again.
  rewardEvent.clear();
  rewardEvent.push_back(std::move(call));
  if (OnDevice()) {
    DistributionSdk::Current()->Call("openVideo");
    return;
  }
  RaiseReward();
}

// Needs no test check of its own, since OnDevice is false in test mode; the request is still
// logged there.
void Constant::changeState(int num) {
  engine::Log::Info(fmt::format("changeState{}", num));
  if (OnDevice()) DistributionSdk::Current()->Call("changeState", num);
}

void Constant::showTip(const std::string& s) {
  if (isTest) return;
  engine::Log::Info(fmt::format("showTip{}{}", kColon, s));
  if (OnDevice()) DistributionSdk::Current()->Call("showTip", s);
}

void Constant::wuchu() {
  if (isTest) return;
  engine::Log::Info("wuchu");
  if (OnDevice()) DistributionSdk::Current()->Call("wuchu");
}

void Constant::RaiseReward() {
  // A handler may ask for another video (replacing the list): walk a copy.
  auto handlers = rewardEvent;
  for (auto& h : handlers)
    if (h) h();
}
