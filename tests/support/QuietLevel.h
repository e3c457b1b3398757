#pragma once
// Stand-ins for level tests that need "we are in a level" and an SDK, and nothing more.
#include <string>
#include <vector>

#include "game/flow/GameSceneController.h"
#include "game/services/DistributionSdk.h"

namespace qmtest {

/// A level controller with nothing of its own: enough for "we are in a level".
class QuietLevel final : public Quillmarch::GameSceneController {
 protected:
  void OnStart() override {}
};

/// An SDK that takes video requests and never pays.
class SilentSdk : public ::DistributionSdk {
 public:
  std::vector<std::string> calls;
  int CallInt(const std::string&) override { return 0; }
  bool CallBool(const std::string&) override { return false; }
  std::string CallString(const std::string&) override { return {}; }
  void Call(const std::string& m) override { calls.push_back(m); }
  void Call(const std::string& m, int) override { calls.push_back(m); }
  void Call(const std::string& m, const std::string&) override { calls.push_back(m); }
  void Call(const std::string& m, const std::string&, const std::string&) override { calls.push_back(m); }
};

}  // namespace qmtest
