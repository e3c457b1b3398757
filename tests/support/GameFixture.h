#pragma once
// A fresh engine with an in-memory settings store, a way to make an SDK bridge, the real assets as resource root,
// and every process-wide singleton of the game reset after each test.
#include <memory>

#include "engine/core/Application.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/GameObject.h"
#include "game/services/Constant.h"
#include "support/EngineFixture.h"

namespace qmtest {

class GameTest : public EngineTest {
 protected:
  void SetUp() override {
    m_Store = std::make_unique<engine::SettingsStore>(":memory:");
    engine::SettingsStore::SetCurrent(m_Store.get());
    EngineTest::SetUp();
  }
  void TearDown() override {
    engine::Application::SetPlatform(engine::RuntimePlatform::Desktop);
    EngineTest::TearDown();
    engine::SettingsStore::SetCurrent(nullptr);
    m_Store.reset();
  }
  engine::SettingsStore& Store() { return *m_Store; }
  /// A live SDK bridge (the first one made becomes the instance).
  Constant& MakeBridge(bool isTest) {
    auto* go = engine::GameObject::Create("Constant");
    go->SetActive(false);  // set the mode before it wakes
    auto* c = go->AddComponent<Constant>();
    c->isTest = isTest;
    go->SetActive(true);
    return *c;
  }

  std::unique_ptr<engine::SettingsStore> m_Store;
};

}  // namespace qmtest
