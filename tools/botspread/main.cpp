// botspread: how the bots of a course level fare, for tuning. Plays one-game matches of a
// level headless (a fresh engine per run, seeds first-seed, first-seed + 1, ...) and
// follows every bot: when it reached the goal, how often it fell into the pit, how often
// it was stunned, whether it was eliminated. Prints one line per run and a summary per
// level:
//   botspread level=Race seed=1000 player=qualified seconds=47.2 bots=15 finished=3 eliminated=0 fell=4 stunned=6 times=41.0,44.2,46.9
//   botspread summary level=Race runs=10 finish_s=min/p25/median/p75/max fell=<share of bots> stunned=<share> eliminated=<mean per run>
// "fell" and "stunned" count the bots that fell (were stunned) at least once.
//
//   botspread [--level L]... [--runs N] [--first-seed S] [--limit SECONDS] [--idle] [--uncapped] [--each]
//
// --idle: the player stands at the start (the computer player is off), so the bots race
// alone; --uncapped: the level's count threshold is lifted, so the run goes on until every
// bot has finished or been eliminated (or --limit game seconds pass) and each bot's
// finish is seen; --each: one line per bot as well.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FrontEnd.h"
#include "engine/io/Random.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/ai/AvoidAIController.h"
#include "game/ai/IceAIController.h"
#include "game/ai/RaceAIController.h"
#include "game/autoplay/CourseAutoplay.h"
#include "game/core/GameProj.h"
#include "game/environment/LevelCheck.h"
#include "game/environment/ice/IceGameEndingCheck.h"
#include "game/environment/race/RaceGameEndingCheck.h"
#include "game/flow/GamePlayItem.h"
#include "game/flow/GamePlaySystem.h"
#include "game/flow/GameSceneController.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Options {
  std::vector<std::string> levels;
  int runs = 10;
  uint64_t firstSeed = 1000;
  float limit = 240.0f;
  bool idle = false, uncapped = false, each = false;
};

/// One bot followed through a run.
struct Bot {
  Ref<Component> controller;  // its state machine's owner
  std::string name;
  double finished = -1.0;  // game seconds at the goal, or -1
  bool eliminated = false;
  int falls = 0, stuns = 0;
  bool below = false, stunned = false;
};

template <class Ai>
bool InStun(Component* c) {
  auto* ai = dynamic_cast<Ai*>(c);
  return ai && ai->m_StateMachine.CurrentState == &ai->stunState;
}

bool IsGoal(const Quillmarch::Environment::LevelCheck* check) {
  return dynamic_cast<const Quillmarch::Environment::Race::RaceGameEndingCheck*>(check) ||
         dynamic_cast<const Quillmarch::Environment::Ice::IceGameEndingCheck*>(check);
}

struct RunResult {
  std::string player = "running";
  double seconds = 0.0;
  std::vector<Bot> bots;
};

RunResult PlayOnce(const std::string& level, uint64_t seed, const Options& o) {
  Random::SeedGlobal(seed);
  SettingsStore store(":memory:");
  SettingsStore::SetCurrent(&store);
  RunResult r;
  {
    Engine eng;
    auto fe = FrontEnd::CreateHeadless();
    fe->Init(eng, {});
    auto& play = Quillmarch::GameProj::Interface().GetSystem<Quillmarch::GamePlaySystem>();
    play.StartGame({level});
    Quillmarch::GamePlayItemPtr row;
    int cap = 0;
    bool gathered = false;
    const int maxFrames = static_cast<int>((o.limit + 30.0f) / kFrame);
    for (int f = 0; f < maxFrames; ++f) {
      eng.Tick(kFrame);
      auto* controller = Quillmarch::GameSceneController::Find();
      if (!controller || !controller->gameData || eng.Scenes().ActiveSceneName() != level) continue;
      if (!gathered) {
        gathered = true;
        for (auto* c : FindObjectsOfType<Quillmarch::AI::RaceAIController>()) r.bots.push_back({c, c->GetGameObject().Name()});
        for (auto* c : FindObjectsOfType<Quillmarch::AI::IceAIController>()) r.bots.push_back({c, c->GetGameObject().Name()});
        for (auto* c : FindObjectsOfType<Quillmarch::AI::AvoidAIController>()) r.bots.push_back({c, c->GetGameObject().Name()});
        if (o.uncapped && controller->gameData) {
          row = controller->gameData;
          cap = row->triggerCount;
          row->triggerCount = 1000000;
        }
      }
      const double now = controller->PlayedSeconds();
      std::vector<Quillmarch::Environment::LevelCheck*> checks = FindObjectsOfType<Quillmarch::Environment::LevelCheck>(true);
      bool allDone = !r.bots.empty();
      for (Bot& b : r.bots) {
        Component* c = b.controller.Get();
        if (!c) {
          allDone = allDone && (b.finished >= 0 || b.eliminated);
          continue;
        }
        const bool below = c->GetTransform().Position().y < -4.0f;
        if (below && !b.below) ++b.falls;
        b.below = below;
        const bool stunned = InStun<Quillmarch::AI::RaceAIController>(c) || InStun<Quillmarch::AI::IceAIController>(c) ||
                             InStun<Quillmarch::AI::AvoidAIController>(c);
        // The level stops everyone when it ends: only stuns during play count.
        if (stunned && !b.stunned && !controller->triggered) ++b.stuns;
        b.stunned = stunned;
        if (b.finished < 0 && !b.eliminated)
          for (auto* check : checks)
            if (check->IsRecorded(b.name)) {
              if (IsGoal(check)) b.finished = now;
              else b.eliminated = true;
            }
        allDone = allDone && (b.finished >= 0 || b.eliminated);
      }
      const auto& q = play.GameQueue();
      const bool ended = !q.empty() && q[0].isFinish;
      if (controller->triggered && r.player == "running") r.seconds = now;
      if (controller->triggered) r.player = ended ? (q[0].isWin ? "qualified" : "eliminated") : "ended";
      if (ended || (o.uncapped && allDone) || now > o.limit) {
        if (r.player == "running") r.seconds = now;
        break;
      }
    }
    if (row) row->triggerCount = cap;
    fe->Shutdown();
  }
  Engine::ResetProcessState();
  SettingsStore::SetCurrent(nullptr);
  return r;
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool value = i + 1 < argc;
    if (a == "--level" && value) o.levels.push_back(argv[++i]);
    else if (a == "--runs" && value) o.runs = std::atoi(argv[++i]);
    else if (a == "--first-seed" && value) o.firstSeed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--limit" && value) o.limit = static_cast<float>(std::atof(argv[++i]));
    else if (a == "--idle") o.idle = true;
    else if (a == "--uncapped") o.uncapped = true;
    else if (a == "--each") o.each = true;
    else {
      std::fprintf(stderr,
                   "botspread: unknown option \"%s\"\nusage: botspread [--level L]... [--runs N] [--first-seed S] [--limit SECONDS] "
                   "[--idle] [--uncapped] [--each]\n",
                   a.c_str());
      return false;
    }
  }
  if (o.runs <= 0 || o.limit <= 0) {
    std::fprintf(stderr, "botspread: --runs and --limit must be positive\n");
    return false;
  }
  if (o.levels.empty()) o.levels = {"Race", "Ice", "Avoid", "Last"};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) return 2;
  setenv("QM_QUIET_LOG", "1", 1);
  Quillmarch::Autoplay::CourseAutoplay::enabled = !o.idle;
  for (const std::string& level : o.levels) {
    std::vector<double> times;
    int bots = 0, fell = 0, stunned = 0, eliminated = 0;
    for (int i = 0; i < o.runs; ++i) {
      const uint64_t seed = o.firstSeed + static_cast<uint64_t>(i);
      RunResult r = PlayOnce(level, seed, o);
      int fin = 0, elim = 0, f = 0, s = 0;
      std::string list;
      std::vector<double> own;
      for (const Bot& b : r.bots) {
        if (b.finished >= 0) own.push_back(b.finished);
        elim += b.eliminated;
        f += b.falls > 0;
        s += b.stuns > 0;
        if (o.each)
          std::printf("botspread bot level=%s seed=%llu name=%s finished=%.1f eliminated=%d falls=%d stuns=%d\n", level.c_str(),
                      static_cast<unsigned long long>(seed), b.name.c_str(), b.finished, b.eliminated ? 1 : 0, b.falls, b.stuns);
      }
      std::sort(own.begin(), own.end());
      for (double t : own) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s%.1f", list.empty() ? "" : ",", t);
        list += buf;
      }
      fin = static_cast<int>(own.size());
      times.insert(times.end(), own.begin(), own.end());
      bots += static_cast<int>(r.bots.size());
      fell += f;
      stunned += s;
      eliminated += elim;
      std::printf("botspread level=%s seed=%llu player=%s seconds=%.1f bots=%zu finished=%d eliminated=%d fell=%d stunned=%d times=%s\n",
                  level.c_str(), static_cast<unsigned long long>(seed), r.player.c_str(), r.seconds, r.bots.size(), fin, elim, f, s,
                  list.c_str());
      std::fflush(stdout);
    }
    const double n = std::max(bots, 1);
    std::printf("botspread summary level=%s runs=%d finish_s=%.1f/%.1f/%.1f/%.1f/%.1f finished=%zu fell=%.2f stunned=%.2f eliminated=%.1f\n",
                level.c_str(), o.runs, Quantile(times, 0), Quantile(times, 0.25), Quantile(times, 0.5), Quantile(times, 0.75),
                Quantile(times, 1), times.size(), fell / n, stunned / n, static_cast<double>(eliminated) / o.runs);
    std::fflush(stdout);
  }
  return 0;
}
