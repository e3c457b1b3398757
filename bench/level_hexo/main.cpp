// level_hexo: the Hexo arena (381 tiles on three floors, 11 bots) with the player under
// autoplay, headless, for 120 simulated seconds at 60 frames a second. Prints one line:
//   level_hexo frames=<n> wall_ms=<ms> us_per_frame=<mean> realtime_x=<x> allocs_per_frame=<mean after the first second>
// The allocations are every malloc, calloc, realloc and aligned allocation on any thread
// (operator new and the physics library's own memory come through them too), counted from
// one second after the level's start (the scene loaded, the countdown running) to the end.
// The scene is loaded on its own, so no count ends it early: all 120 s are arena frames,
// tiles falling to the last. With --where it also prints where the counted allocations
// were made (the call stacks, as module+offset for addr2line) and in which frames.
// With --soak it instead plays Hexo ten times with fixed seeds and prints how often the
// player qualified and whether any run got stuck:
//   soak Hexo runs=10 qualified=<n> eliminated=<n> stuck=<n> rate=<0..1> mean_s=<game seconds>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FrontEnd.h"
#include "engine/io/Random.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/autoplay/HexoAutoplay.h"
#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"
#include "game/flow/GameSceneController.h"
#include "game/ai/HexoAIController.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
std::atomic<bool> g_Counting{false};
std::atomic<long> g_Allocs{0};

// --where: the call stacks of counted allocations, kept in a fixed table (recording must
// not allocate), with how often each was seen and the first and last frame it was seen in.
bool g_Where = false;
std::atomic<int> g_Frame{0};
struct Site {
  uint64_t hash = 0;
  void* pcs[20] = {};
  int depth = 0;
  long count = 0;
  int first = 0, last = 0;
};
constexpr int kSites = 4096;
Site g_Sites[kSites];
std::atomic_flag g_SitesLock = ATOMIC_FLAG_INIT;
thread_local bool t_Recording = false;

void Record() {
  if (t_Recording) return;
  t_Recording = true;
  void* pcs[22];
  const int depth = backtrace(pcs, 22) - 2;  // without Record and the allocation function
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < depth; ++i) h = (h ^ reinterpret_cast<uintptr_t>(pcs[i + 2])) * 1099511628211ull;
  while (g_SitesLock.test_and_set(std::memory_order_acquire)) {
  }
  for (int i = 0; i < kSites; ++i) {
    Site& s = g_Sites[(h + static_cast<uint64_t>(i)) % kSites];
    if (s.count == 0) {
      s.hash = h;
      s.depth = depth;
      std::memcpy(s.pcs, pcs + 2, sizeof(void*) * static_cast<size_t>(depth));
      s.first = g_Frame.load(std::memory_order_relaxed);
    }
    if (s.hash != h) continue;
    ++s.count;
    s.last = g_Frame.load(std::memory_order_relaxed);
    break;
  }
  g_SitesLock.clear(std::memory_order_release);
  t_Recording = false;
}

inline void Count() {
  if (!g_Counting.load(std::memory_order_relaxed)) return;
  g_Allocs.fetch_add(1, std::memory_order_relaxed);
  if (g_Where) Record();
}

void PrintSites() {
  std::vector<const Site*> sites;
  for (const Site& s : g_Sites)
    if (s.count) sites.push_back(&s);
  std::sort(sites.begin(), sites.end(), [](const Site* a, const Site* b) { return a->count > b->count; });
  for (const Site* s : sites) {
    std::printf("where count=%ld frames=%d..%d\n", s->count, s->first, s->last);
    for (int i = 0; i < s->depth; ++i) {
      Dl_info info{};
      if (dladdr(s->pcs[i], &info) && info.dli_fname)
        std::printf("  %s+0x%lx\n", info.dli_fname,
                    static_cast<unsigned long>(reinterpret_cast<uintptr_t>(s->pcs[i]) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1));
      else
        std::printf("  %p\n", s->pcs[i]);
    }
  }
}
}  // namespace

// Every allocation of the process passes here (glibc lets a program supply these).
extern "C" {
void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  Count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  Count();
  return __libc_realloc(p, size);
}
void* memalign(std::size_t align, std::size_t size) {
  Count();
  return __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
  Count();
  return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
  Count();
  void* p = __libc_memalign(align, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

using namespace engine;
using WallClock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Run {
  bool ended = false;
  bool won = false;
  float gameSeconds = 0;
  int frames = 0;
  long countedFrames = 0;
};

bool g_Trace = false;

void Trace(float t) {
  std::string line = "t=" + std::to_string(static_cast<int>(t));
  if (auto* p = GameObject::Find("Player")) {
    auto pos = p->GetTransform().Position();
    line += " player=(" + std::to_string(pos.x).substr(0, 5) + "," + std::to_string(pos.y).substr(0, 5) + "," +
            std::to_string(pos.z).substr(0, 5) + ")";
  }
  if (auto* l = Quillmarch::GameSceneController::Find()) line += " count=" + std::to_string(l->TriggerCount.Value());
  int bots = 0;
  std::string where;
  for (auto* b : GameObject::FindGameObjectsWithTag("Character"))
    if (b->ActiveInHierarchy()) {
      ++bots;
      auto q = b->GetTransform().Position();
      if (auto* ai = b->GetComponent<Quillmarch::AI::HexoAIController>())
        where += std::string(" ") + (ai->canFront() ? "F" : "-") + (ai->canLeft() ? "L" : "-") + (ai->canRight() ? "R" : "-") + (ai->canBack() ? "B" : "-");
      where += " " + b->Name() + "(" + std::to_string(q.x).substr(0, 5) + "," + std::to_string(q.y).substr(0, 5) + "," + std::to_string(q.z).substr(0, 5) + ")";
    }
  line += " bots=" + std::to_string(bots) + " at y:" + where;
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

/// Starts a one-game match of Hexo and steps until its result is recorded or `limit`
/// seconds pass (`timed`: counting allocations from one second into the level).
Run PlayOnce(uint64_t seed, float limit, bool timed) {
  Random::SeedGlobal(seed);
  SettingsStore store(":memory:");
  SettingsStore::SetCurrent(&store);
  Run r;
  {
    Engine eng;
    auto fe = FrontEnd::CreateHeadless();
    fe->Init(eng, {});
    auto& play = Quillmarch::GameProj::Interface().GetSystem<Quillmarch::GamePlaySystem>();
    // Timed: the scene on its own, whose test row never ends the game by the count, so all
    // 120 s are arena frames. Otherwise a one-game match, as a player starts it.
    if (timed) eng.Scenes().LoadSceneAsync("Hexo");
    else play.StartGame({"Hexo"});
    const int maxFrames = static_cast<int>(limit / kFrame);
    int f = 0;
    int levelFrame = -1;
    for (; f < maxFrames; ++f) {
      g_Frame.store(f, std::memory_order_relaxed);
      eng.Tick(kFrame);
      if (levelFrame < 0 && Quillmarch::GameSceneController::Find()) levelFrame = f;
      if (timed && levelFrame >= 0 && f == levelFrame + 60) g_Counting = true;
      if (g_Counting) ++r.countedFrames;
      if (g_Trace && f % (getenv("QM_TRACE_EVERY") ? atoi(getenv("QM_TRACE_EVERY")) : 60) == 0) Trace(f * kFrame);
      const auto& q = play.GameQueue();
      if (!timed && !q.empty() && q[0].isFinish) {
        r.ended = true;
        r.won = q[0].isWin;
        r.gameSeconds = static_cast<float>(eng.GetClock().Time());
        break;
      }
    }
    g_Counting = false;
    if (!r.ended) r.gameSeconds = static_cast<float>(eng.GetClock().Time());
    r.frames = f;
    fe->Shutdown();
  }
  Engine::ResetProcessState();
  SettingsStore::SetCurrent(nullptr);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QM_QUIET_LOG", "1", 1);
  Quillmarch::Autoplay::HexoAutoplay::enabled = true;
  if (argc > 1 && std::strcmp(argv[1], "--trace") == 0) {
    g_Trace = true;
    // "--trace seed idle": the player stands still, to watch the bots alone.
    if (argc > 3 && std::strcmp(argv[3], "idle") == 0) Quillmarch::Autoplay::HexoAutoplay::enabled = false;
    Run r = PlayOnce(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1, 240.0f, false);
    std::printf("trace Hexo ended=%d won=%d game_s=%.1f\n", r.ended, r.won, r.gameSeconds);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--soak") == 0) {
    int won = 0, lost = 0, stuck = 0;
    double total = 0;
    for (int i = 0; i < 10; ++i) {
      Run r = PlayOnce(1500 + static_cast<uint64_t>(i), 240.0f, false);
      if (!r.ended) ++stuck;
      else if (r.won) ++won;
      else ++lost;
      total += r.gameSeconds;
      std::printf("  run %d seed=%d %s at %.1f s\n", i, 1500 + i, !r.ended ? "stuck" : r.won ? "qualified" : "eliminated",
                  r.gameSeconds);
      std::fflush(stdout);
    }
    std::printf("soak Hexo runs=10 qualified=%d eliminated=%d stuck=%d rate=%.1f mean_s=%.1f\n", won, lost, stuck, won / 10.0,
                total / 10.0);
    return stuck == 0 && won >= 5 ? 0 : 1;
  }
  if (argc > 1 && std::strcmp(argv[1], "--where") == 0) {
    g_Where = true;
    void* warm[4];
    backtrace(warm, 4);  // the unwinder loads on first use
  }
  // The countdown (3 s) comes first; 120 s of play follow.
  const auto t0 = WallClock::now();
  Run r = PlayOnce(42, 123.0f, true);
  const double wall = std::chrono::duration<double>(WallClock::now() - t0).count();
  const double simulated = r.frames * kFrame;
  std::printf("level_hexo frames=%d wall_ms=%.1f us_per_frame=%.1f realtime_x=%.1f allocs_per_frame=%.2f\n", r.frames, wall * 1000.0,
              wall * 1e6 / r.frames, simulated / wall, r.countedFrames ? static_cast<double>(g_Allocs.load()) / r.countedFrames : 0.0);
  if (g_Where) PrintSites();
  return 0;
}
