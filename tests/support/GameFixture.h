#pragma once
// A fresh engine with an in-memory settings store, the real assets as resource root,
// and every process-wide singleton of the game reset after each test.
#include <memory>

#include "engine/io/SettingsStore.h"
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
    EngineTest::TearDown();
    engine::SettingsStore::SetCurrent(nullptr);
    m_Store.reset();
  }
  engine::SettingsStore& Store() { return *m_Store; }

  std::unique_ptr<engine::SettingsStore> m_Store;
};

}  // namespace qmtest
