// soak: plays N matches from the main menu with the computer player, headless, in one
// process, the way `quillmarch --headless --autoplay` does, and reports per level the
// runs, qualifications, eliminations and stuck runs, the game seconds played, and the
// process's resident memory every 100 matches. Each match starts from a seed of its own
// (first seed + match number) set when the main menu is back.
//
// A level that has not ended within --level-limit game seconds, or a run that finishes no
// match within four times that, is stuck: the soak stops there and exits with 1.
//
// --minutes M ends the soak after the match running when M minutes of wall time have
// passed (the figures so far are printed as usual); --rss-every N prints the memory every
// N matches instead of 100.
//
//   soak [--matches N] [--first-seed S] [--level-limit SECONDS] [--minutes M] [--rss-every N] [--data-dir DIR]
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FrontEnd.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Random.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/SceneManager.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/CourseAutoplay.h"
#include "game/autoplay/HexoAutoplay.h"
#include "game/autoplay/LevelLaunch.h"
#include "game/autoplay/MenuAutoplay.h"
#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"
#include "game/flow/GameSceneController.h"
#include "game/services/Health.h"

namespace {

struct Options {
  int matches = 20;
  uint64_t firstSeed = 1;
  double levelLimit = 300.0;
  double minutes = 0.0;  // 0: no wall-time budget
  int rssEvery = 100;
  std::string dataDir;
};

struct LevelFigures {
  int runs = 0, qualified = 0, eliminated = 0, stuck = 0;
  double seconds = 0.0;
};

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// "key=value" out of an autoplay result line.
std::string Field(const std::string& line, const std::string& key) {
  const size_t at = line.find(" " + key + "=");
  if (at == std::string::npos) return "";
  const size_t begin = at + key.size() + 2;
  return line.substr(begin, line.find(' ', begin) - begin);
}

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--matches" && hasValue) {
      o.matches = std::atoi(argv[++i]);
    } else if (arg == "--first-seed" && hasValue) {
      o.firstSeed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--level-limit" && hasValue) {
      o.levelLimit = std::atof(argv[++i]);
    } else if (arg == "--minutes" && hasValue) {
      o.minutes = std::atof(argv[++i]);
    } else if (arg == "--rss-every" && hasValue) {
      o.rssEvery = std::atoi(argv[++i]);
    } else if (arg == "--data-dir" && hasValue) {
      o.dataDir = argv[++i];
    } else {
      std::fprintf(stderr, "soak: unknown option \"%s\"\nusage: soak [--matches N] [--first-seed S] [--level-limit SECONDS] [--minutes M] [--rss-every N] [--data-dir DIR]\n",
                   arg.c_str());
      return false;
    }
  }
  if (o.matches <= 0 || o.levelLimit <= 0 || o.rssEvery <= 0 || o.minutes < 0) {
    std::fprintf(stderr, "soak: --matches, --level-limit and --rss-every must be positive, --minutes not negative\n");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  Options o;
  if (!ParseArgs(argc, argv, o)) return 2;
  const bool ownDataDir = o.dataDir.empty();
  const fs::path dataDir = ownDataDir ? fs::temp_directory_path() / ("qm-soak-" + std::to_string(::getpid())) : fs::path(o.dataDir);
  if (ownDataDir) fs::remove_all(dataDir);
  engine::Paths::SetDataDir(dataDir);
  engine::Log::OpenFile(dataDir / "quillmarch.log");

  int exitCode = 0;
  {
    engine::SettingsStore::Opened opened = engine::SettingsStore::OpenOrSetAside(dataDir / "settings.db");
    engine::SettingsStore& store = *opened.Store;
    engine::SettingsStore::SetCurrent(&store);
    engine::Random::SeedGlobal(o.firstSeed);

    engine::Engine eng;
    Quillmarch::GameProj::Interface();
    std::unique_ptr<engine::FrontEnd> frontEnd = engine::FrontEnd::CreateHeadless();
    engine::FrontEndOptions feo;
    frontEnd->Init(eng, feo);

    using namespace Quillmarch::Autoplay;
    CourseAutoplay::enabled = HexoAutoplay::enabled = MenuAutoplay::enabled = true;
    Health::InstallLoadFailureRule();
    LevelLaunch::Apply("", true, o.matches);
    Health::Initialize();
    MenuAutoplay::Install();

    std::map<std::string, LevelFigures> levels;
    for (const auto& row : Quillmarch::GameProj::Interface().GetSystem<Quillmarch::GamePlaySystem>().GamePlayItems())
      levels[row->sceneName];
    int matchesDone = 0;
    Autoplay& autoplay = Autoplay::Install(o.matches, true);
    autoplay.output = [&](const std::string& line) {
      if (line.rfind("autoplay level=", 0) == 0) {
        LevelFigures& f = levels[Field(" " + line, "level")];
        ++f.runs;
        (Field(line, "outcome") == "qualified" ? f.qualified : f.eliminated) += 1;
        f.seconds += std::atof(Field(line, "seconds").c_str());
      } else if (line.rfind("match ", 0) == 0) {
        ++matchesDone;
      }
    };

    constexpr float kDt = 1.0f / 60.0f;
    const long startKb = ResidentKb();
    long lastKb = startKb;
    int seededFor = 0;         // the match the global seed was last set for
    double levelSeconds = 0;   // game time in the current level without an ending
    double matchSeconds = 0;   // frame time since the last finished match
    int lastMatches = 0;
    std::string stuckWhere;
    double totalSeconds = 0;
    std::printf("soak: %d matches, seeds %llu.., level limit %.0f s, data %s\n", o.matches,
                static_cast<unsigned long long>(o.firstSeed), o.levelLimit, dataDir.c_str());
    const auto started = std::chrono::steady_clock::now();
    bool outOfTime = false;
    while (!eng.QuitRequested()) {
      frontEnd->BeginFrame();
      eng.Tick(kDt);
      frontEnd->EndFrame();
      totalSeconds += kDt;
      matchSeconds += kDt;
      auto& scenes = eng.Scenes();
      if (matchesDone != lastMatches) {
        lastMatches = matchesDone;
        if (o.minutes > 0 && std::chrono::steady_clock::now() - started > std::chrono::duration<double>(o.minutes * 60.0)) {
          outOfTime = true;
          std::printf("soak: the %.0f minutes are up after %d matches\n", o.minutes, matchesDone);
          break;
        }
        matchSeconds = 0;
        if (matchesDone % o.rssEvery == 0) {
          const long kb = ResidentKb();
          std::printf("soak rss matches=%d rss_kb=%ld growth_kb=%ld\n", matchesDone, kb, kb - lastKb);
          std::fflush(stdout);
          lastKb = kb;
        }
      }
      if (seededFor <= matchesDone && scenes.ActiveSceneName() == "MainMenu" && !scenes.IsLoading()) {
        engine::Random::SeedGlobal(o.firstSeed + static_cast<uint64_t>(matchesDone));
        seededFor = matchesDone + 1;
      }
      Quillmarch::GameSceneController* level = Quillmarch::GameSceneController::Find();
      if (level && !level->triggered) {
        levelSeconds += kDt;
        if (levelSeconds > o.levelLimit) stuckWhere = scenes.ActiveSceneName();
      } else {
        levelSeconds = 0;
      }
      if (stuckWhere.empty() && matchSeconds > 4 * o.levelLimit) stuckWhere = "outside a level (" + scenes.ActiveSceneName() + ")";
      if (!stuckWhere.empty()) {
        if (levels.count(stuckWhere)) ++levels[stuckWhere].stuck;
        std::printf("soak: STUCK in %s after %d matches (seed %llu)\n", stuckWhere.c_str(), matchesDone,
                    static_cast<unsigned long long>(o.firstSeed + static_cast<uint64_t>(matchesDone)));
        exitCode = 1;
        break;
      }
    }
    frontEnd->Shutdown();

    int runs = 0, stuck = 0;
    for (const auto& [name, f] : levels) {
      std::printf("soak level=%s runs=%d qualified=%d eliminated=%d stuck=%d seconds=%.1f\n", name.c_str(), f.runs, f.qualified,
                  f.eliminated, f.stuck, f.seconds);
      runs += f.runs;
      stuck += f.stuck;
    }
    std::printf("soak total matches=%d levels=%d stuck=%d game_seconds=%.1f rss_start_kb=%ld rss_end_kb=%ld\n", matchesDone, runs,
                stuck, totalSeconds, startKb, ResidentKb());
    if (matchesDone < o.matches && exitCode == 0 && !outOfTime) {
      std::printf("soak: the run ended after %d of %d matches\n", matchesDone, o.matches);
      exitCode = 1;
    }
    engine::SettingsStore::SetCurrent(nullptr);
  }
  engine::Log::CloseFile();
  if (ownDataDir) fs::remove_all(dataDir);
  return exitCode;
}
