#pragma once
// A fresh engine per test, with its resource root on a temporary folder when a test
// writes assets of its own, and every process-wide singleton reset afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/io/Resources.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace qmtest {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { m_Engine = std::make_unique<engine::Engine>(); }
  void TearDown() override {
    m_Engine.reset();
    engine::Engine::ResetProcessState();
    engine::SceneLoader::ClearTemplateCache();
    engine::NavMesh::ClearBakeCache();
    if (!m_AssetRoot.empty()) {
      engine::Resources::Reset();
      std::filesystem::remove_all(m_AssetRoot);
    }
  }

  engine::Engine& Eng() { return *m_Engine; }
  /// Ticks `frames` frames of `dt` seconds of real time.
  void Step(int frames, float dt = 1.0f / 60.0f) { m_Engine->Run(frames, dt); }

  /// Writes an asset file under a private resource root (made on first use).
  void WriteAsset(const std::string& relPath, const std::string& text) {
    if (m_AssetRoot.empty()) {
      m_AssetRoot = std::filesystem::temp_directory_path() /
                    ("qm-assets-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
      std::filesystem::remove_all(m_AssetRoot);
      std::filesystem::create_directories(m_AssetRoot);
      engine::Resources::SetRoot(m_AssetRoot);
    }
    auto p = m_AssetRoot / relPath;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  std::unique_ptr<engine::Engine> m_Engine;
  std::filesystem::path m_AssetRoot;
};

}  // namespace qmtest
