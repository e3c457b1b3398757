#pragma once
// The bridge to the distribution SDK: the game's only door to rewarded videos, the
// store channel, the age rating, the service pages and the screen-state reports. On
// Android (not in test mode) it calls the SDK by method name and caches the answers;
// in test mode and on every other platform it answers from its own fields and pays a
// video request at once, so the whole game runs without the SDK.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Constant final : public engine::Component {
 public:
  /// The bridge: the first Constant that wakes while no live one is known.
  static inline engine::Ref<Constant> instance;

  bool isTest = true;
  int nStatus = 0;
  bool bAdProj = true;
  bool bReward = true;
  int nPlan = 0;
  std::string sChannel = "xiaomi";
  int nAge = 8;
  /// Run when the SDK reports an earned video reward.
  std::vector<std::function<void()>> rewardEvent;

  int getStatus();
  bool getAdProj();
  bool getReward();
  std::string getChannel();
  int getAge();
  int getPlan();
  void exit();
  void moreGame();
  void clickYS();
  void clickKF();
  /// Asks for a rewarded video; `call` runs when its reward arrives (at once off Android).
  void openVideo(std::function<void()> call);
  void changeState(int num);
  void showTip(const std::string& s);
  void wuchu();

  /// Runs every reward handler (the SDK's report, through RewardNode).
  void RaiseReward();

  void Awake() override;
  void OnDestroy() override;
  void Reflect(engine::FieldVisitor& v) override;

  static void Reset() {
    instance = nullptr;
    s_Handover.clear();
  }

 private:
  /// On Android and not in test mode: the SDK is really called.
  bool OnDevice() const;

  // The pending video of a bridge that went with its scene: the next scene's bridge pays
  // it, so a payout asked for just before a scene change (the results screen's home and
  // double-reward buttons) still arrives when the video ends.
  static inline std::vector<std::function<void()>> s_Handover;
};
