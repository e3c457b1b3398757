// --stats counts only steady frames (no load pending at either end, not in the excluded
// scene) and names its figures for what they measure: a frame spent asleep costs wall
// time, not CPU.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/FrameStats.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class FrameStatsTest : public qmtest::EngineTest {};

TEST_F(FrameStatsTest, OnlyFramesOfARunningSceneOutsideTheNoticeCount) {
  WriteAsset("Scenes/Notice.json", R"({ "objects": [ { "name": "Sign" } ] })");
  WriteAsset("Scenes/Level.json", R"({ "objects": [ { "name": "Floor" } ] })");
  FrameStats stats;
  auto frame = [&] {  // as the front ends do
    stats.Begin(FrameStats::Steady(Eng(), "Notice"));
    Eng().Tick(1.0f / 60.0f);
    stats.End(FrameStats::Steady(Eng(), "Notice"));
  };
  Eng().Scenes().LoadSceneAsync("Notice");
  EXPECT_FALSE(FrameStats::Steady(Eng(), "Notice")) << "a pending load is not steady";
  for (int i = 0; i < 5; ++i) frame();
  ASSERT_EQ(Eng().Scenes().ActiveSceneName(), "Notice");
  EXPECT_EQ(stats.Frames(), 0) << "frames of the excluded scene and of its load";
  Eng().Scenes().LoadSceneAsync("Level");
  while (Eng().Scenes().IsLoading()) frame();
  EXPECT_EQ(stats.Frames(), 0) << "the frame that finished the load built the scene";
  EXPECT_EQ(stats.MeanIntervalMs(), 0.0) << "no interval ends in a steady frame yet";
  for (int i = 0; i < 7; ++i) frame();
  EXPECT_EQ(stats.Frames(), 7);
  EXPECT_TRUE(FrameStats::Steady(Eng(), ""));
}

TEST_F(FrameStatsTest, SleepIsWallTimeNotCpuTime) {
  FrameStats stats;
  for (int i = 0; i < 3; ++i) {
    stats.Begin();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    stats.End(true);
  }
  stats.Begin();  // closes the third interval
  EXPECT_EQ(stats.Frames(), 3);
  EXPECT_GE(stats.MeanWallMs(), 29.0);
  EXPECT_GE(stats.MeanIntervalMs(), 29.0);
  EXPECT_LT(stats.MeanCpuMs(), stats.MeanWallMs() / 2) << "the CPU figure must not be wall time";
}

}  // namespace
