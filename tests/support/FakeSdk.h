#pragma once
// A distribution SDK that records the calls and never reports a reward by itself: the
// test decides when (or whether) a video pays, through the bridge's RaiseReward.
#include <string>

#include "game/services/DistributionSdk.h"

namespace qmtest {

struct PendingVideoSdk : DistributionSdk {
  int videos = 0;
  std::string channel = "oppo";
  int age = 12;
  bool reward = true;
  int CallInt(const std::string& m) override { return m == "getAge" ? age : 0; }
  bool CallBool(const std::string& m) override { return m == "getReward" ? reward : true; }
  std::string CallString(const std::string&) override { return channel; }
  void Call(const std::string& m) override { videos += m == "openVideo"; }
  void Call(const std::string&, int) override {}
  void Call(const std::string&, const std::string&) override {}
  void Call(const std::string&, const std::string&, const std::string&) override {}
};

}  // namespace qmtest
