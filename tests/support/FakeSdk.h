#pragma once
// A scripted distribution SDK for game tests: it records every call, and a rewarded
// video pays only when the test says so (Pay), as on a phone where the player may
// abandon the video. Install() makes the bridge talk to it as on Android.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"
#include "game/services/DistributionSdk.h"
#include "game/services/RewardNode.h"

namespace qmtest {

class FakeSdk : public DistributionSdk {
 public:
  std::vector<std::string> calls;

  int CallInt(const std::string& m) override { return Note(m), 0; }
  bool CallBool(const std::string& m) override { return Note(m), true; }
  std::string CallString(const std::string& m) override { return Note(m), "xiaomi"; }
  void Call(const std::string& m) override { Note(m); }
  void Call(const std::string& m, int a) override { Note(m + "(" + std::to_string(a) + ")"); }
  void Call(const std::string& m, const std::string& a) override { Note(m + "(" + a + ")"); }
  void Call(const std::string& m, const std::string& a, const std::string& b) override {
    Note(m + "(" + a + "," + b + ")");
  }

  /// Number of "openVideo" calls so far.
  int Videos() const {
    int n = 0;
    for (auto& c : calls) n += c == "openVideo";
    return n;
  }
  /// The SDK reports the pending video as watched.
  void Pay() {
    if (!m_Node) m_Node = engine::GameObject::Create("RewardNode")->AddComponent<RewardNode>();
    m_Node->RewardSuccess();
  }

  /// A fake SDK that the bridge calls as on Android (the platform is put back by GameTest).
  static std::shared_ptr<FakeSdk> Install() {
    auto sdk = std::make_shared<FakeSdk>();
    DistributionSdk::Current() = sdk;
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    return sdk;
  }

 private:
  void Note(const std::string& m) { calls.push_back(m); }
  RewardNode* m_Node = nullptr;
};

}  // namespace qmtest
