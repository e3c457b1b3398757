// level_race: the Race level with its 15 bots and the player under autoplay, headless,
// for 120 simulated seconds at 60 frames a second. Prints one line:
//   level_race frames=<n> wall_ms=<ms> us_per_frame=<mean> realtime_x=<x> ours_share=<0..1>
// ours_share is the part of the frame spent outside the physics step (our game code,
// navigation, the engine's object model). With --soak it instead plays each course level
// (Race, Ice, Avoid, Last) ten times with fixed seeds and prints, per level, how often
// the player qualified and whether any run got stuck:
//   soak <Level> runs=10 qualified=<n> eliminated=<n> stuck=<n> mean_s=<game seconds>
// The navmesh bakes are kept on disk next to the bench, as the game keeps them in its cache
// folder, so a run after the first takes the levels' tiles from there; --cold leaves the
// disk alone and bakes, as a player's first run does.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/FrontEnd.h"
#include "engine/io/Log.h"
#include "engine/io/Random.h"
#include "engine/io/SettingsStore.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/autoplay/CourseAutoplay.h"
#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"
#include "game/character/InputSystem.h"
#include "game/flow/GameSceneController.h"

using namespace engine;
using WallClock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Brackets the physics module's fixed step (order -100) to time it.
struct StepTimer {
  WallClock::time_point begin;
  double seconds = 0.0;
};
class StepStart final : public EngineModule {
 public:
  explicit StepStart(StepTimer* t) : m_T(t) {}
  int Order() const override { return -101; }
  void OnFixedStep(float) override { m_T->begin = WallClock::now(); }
  StepTimer* m_T;
};
class StepEnd final : public EngineModule {
 public:
  explicit StepEnd(StepTimer* t) : m_T(t) {}
  int Order() const override { return -99; }
  void OnFixedStep(float) override { m_T->seconds += std::chrono::duration<double>(WallClock::now() - m_T->begin).count(); }
  StepTimer* m_T;
};

bool g_Trace = false;

/// Where the player and the bots are, and what the level counted (for tuning).
void Trace(float t) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "t=%.1f", t);
  std::string line = buf;
  if (auto* p = GameObject::Find("Player")) {
    auto pos = p->GetTransform().Position();
    std::snprintf(buf, sizeof buf, " player=(%.1f,%.1f,%.1f)", pos.x, pos.y, pos.z);
    line += buf;
    // Its velocity and the move stick as the autoplay set it.
    if (auto* rb = p->GetComponent<Rigidbody>()) {
      auto v = rb->Velocity();
      std::snprintf(buf, sizeof buf, " v=(%.1f,%.1f,%.1f)", v.x, v.y, v.z);
      line += buf;
    }
    auto& in = Quillmarch::GameProj::Interface().GetSystem<Quillmarch::InputSystem>();
    std::snprintf(buf, sizeof buf, " stick=(%.2f,%.2f)", in.Horizontal(), in.Vertical());
    line += buf;
  }
  if (auto* l = Quillmarch::GameSceneController::Find()) line += " count=" + std::to_string(l->TriggerCount.Value());
  // The avoid course's walls, where they are on the way toward the player.
  for (int w = 0; w < 4; ++w)
    if (auto* wall = GameObject::Find("Course/Conveyor/Wall" + std::to_string(w)))
      if (wall->GetTransform().Position().y > -5)
        line += " wall" + std::to_string(w) + "_z=" + std::to_string(static_cast<int>(wall->GetTransform().Position().z));
  line += " bots z:";
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on `" " + std::to_string(..)`.
  for (auto* b : GameObject::FindGameObjectsWithTag("Character")) {
    line += ' ';
    line += std::to_string(static_cast<int>(b->GetTransform().Position().z));
    if (b->GetTransform().Position().y < -1) line += 'v';
  }
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

struct Run {
  bool ended = false;
  bool won = false;
  float gameSeconds = 0;
};

/// Starts a one-game match of `level` and steps until its result is recorded or `limit` game seconds pass.
Run PlayOnce(const std::string& level, uint64_t seed, float limit, StepTimer* timer, int* frames) {
  Random::SeedGlobal(seed);
  SettingsStore store(":memory:");
  SettingsStore::SetCurrent(&store);
  Run r;
  {
    Engine eng;
    auto fe = FrontEnd::CreateHeadless();
    fe->Init(eng, {});
    if (timer) {
      eng.SetModule(std::make_unique<StepStart>(timer));
      eng.SetModule(std::make_unique<StepEnd>(timer));
    }
    auto& play = Quillmarch::GameProj::Interface().GetSystem<Quillmarch::GamePlaySystem>();
    play.StartGame({level});
    const int maxFrames = static_cast<int>((limit + 10.0f) / kFrame);
    int f = 0;  // frames played
    while (f < maxFrames) {
      eng.Tick(kFrame);
      if (g_Trace && f % 30 == 0) Trace(f * kFrame);
      ++f;
      const auto& q = play.GameQueue();
      if (!q.empty() && q[0].isFinish) {
        r.ended = true;
        r.won = q[0].isWin;
        break;
      }
      if (timer && (static_cast<float>(f) + 0.5f) * kFrame >= limit) break;
    }
    r.gameSeconds = static_cast<float>(eng.GetClock().Time());
    if (frames) *frames = f;
    fe->Shutdown();
  }
  Engine::ResetProcessState();
  SettingsStore::SetCurrent(nullptr);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QM_QUIET_LOG", "1", 1);
  Quillmarch::Autoplay::CourseAutoplay::enabled = true;
  const bool soak = argc > 1 && std::strcmp(argv[1], "--soak") == 0;
  const bool cold = argc > 1 && std::strcmp(argv[argc - 1], "--cold") == 0;
  if (!cold) NavMesh::SetBakeFolder(std::filesystem::absolute(argv[0]).parent_path() / "level_race.navmesh");
  if (argc > 2 && std::strcmp(argv[1], "--trace") == 0) {
    g_Trace = true;
    // "--trace Level seed idle": the player stands still, to watch the bots alone.
    if (argc > 4 && std::strcmp(argv[4], "idle") == 0) Quillmarch::Autoplay::CourseAutoplay::enabled = false;
    Run r = PlayOnce(argv[2], argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1, 240.0f, nullptr, nullptr);
    std::printf("trace %s ended=%d won=%d game_s=%.1f\n", argv[2], r.ended, r.won, r.gameSeconds);
    return 0;
  }
  if (soak) {
    for (const char* level : {"Race", "Ice", "Avoid", "Last"}) {
      int won = 0, lost = 0, stuck = 0;
      double total = 0;
      for (int i = 0; i < 10; ++i) {
        Run r = PlayOnce(level, 1000 + static_cast<uint64_t>(i), 240.0f, nullptr, nullptr);
        if (!r.ended) ++stuck;
        else if (r.won) ++won;
        else ++lost;
        total += r.gameSeconds;
      }
      std::printf("soak %s runs=10 qualified=%d eliminated=%d stuck=%d mean_s=%.1f\n", level, won, lost, stuck, total / 10.0);
      std::fflush(stdout);
    }
    return 0;
  }
  // 120 simulated seconds of the Race level: the player qualifies well before that, so
  // races are played back to back (each with its match-making wait, countdown and load)
  // until the time is used up.
  StepTimer timer;
  const int wanted = static_cast<int>(std::lround(120.0f / kFrame));
  int frames = 0;
  const auto t0 = WallClock::now();
  for (uint64_t seed = 42; frames < wanted; ++seed) {
    int f = 0;
    PlayOnce("Race", seed, static_cast<float>(wanted - frames) * kFrame, &timer, &f);
    frames += std::max(f, 1);
  }
  const double wall = std::chrono::duration<double>(WallClock::now() - t0).count();
  const double simulated = frames * kFrame;
  std::printf("level_race frames=%d wall_ms=%.1f us_per_frame=%.1f realtime_x=%.1f ours_share=%.3f\n", frames, wall * 1000.0,
              wall * 1e6 / frames, simulated / wall, 1.0 - timer.seconds / wall);
  return 0;
}
