// A steady headless frame allocates nothing: every heap allocation on the test's thread
// is counted over 600 frames of a scene that is already running.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/io/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTree.h"
#include "game/autoplay/HexoAutoplay.h"
#include "game/flow/GameSceneController.h"
#include "support/GameFixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook entry point (its header is not always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

thread_local bool t_Counting = false;
std::atomic<long> g_Allocations{0};

void Count() {
  if (t_Counting) g_Allocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every allocation (new and malloc alike) passes its hooks.
namespace {
void OnMalloc(const volatile void*, size_t) { Count(); }
void OnFree(const volatile void*) {}
const int g_Hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace
#else
// Elsewhere the counting allocator replaces the global operator new.
void* operator new(std::size_t size) {
  Count();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

class SteadyFrameAllocationTest : public qmtest::GameTest {};

TEST_F(SteadyFrameAllocationTest, GalleryAndUIGalleryRunSixHundredFramesWithoutAllocating) {
  // The counter sees an allocation when there is one.
  t_Counting = true;
  auto* probe = new std::string(100, 'x');
  t_Counting = false;
  delete probe;
  ASSERT_GT(g_Allocations.load(), 0) << "the counting allocator is not in place";
  for (const char* scene : {"Gallery", "UIGallery"}) {
    SCOPED_TRACE(scene);
    Eng().Scenes().LoadSceneAsync(scene);
    Step(120);  // loaded, woken, pools and caches filled
    g_Allocations = 0;
    t_Counting = true;
    Step(600);
    t_Counting = false;
    EXPECT_EQ(g_Allocations.load(), 0) << "heap allocations over 600 steady frames of " << scene;
  }
}

// Frames that only take things away or switch on what was made ahead (tiles falling,
// pooled pieces coming in) allocate nothing either: the destroy sweep, the start queue and
// the walks over children keep their buffers between frames.
struct Counter : engine::Component {
  int updates = 0;
  void Update() override { ++updates; }
};

TEST_F(SteadyFrameAllocationTest, DestroyingPreparedObjectsAndSwitchingOnPreparedComponentsAllocatesNothing) {
  constexpr int kPieces = 40;
  std::vector<Counter*> asleep;
  for (int i = 0; i < kPieces; ++i) {
    auto* piece = engine::GameObject::Create("Piece" + std::to_string(i));
    for (int k = 0; k < 3; ++k) {
      auto* part = engine::GameObject::Create("Part");
      part->GetTransform().SetParent(&piece->GetTransform());
      part->AddComponent<Counter>();
    }
    auto* c = piece->AddComponent<Counter>();
    c->SetEnabled(false);
    asleep.push_back(c);
  }
  Step(2);
  auto frame = [&](int i) {
    asleep[static_cast<size_t>(i)]->SetEnabled(true);
    if (i > 0) engine::Object::Destroy(&asleep[static_cast<size_t>(i - 1)]->GetGameObject());
    Step(1);
  };
  // The tree checks of debug builds keep lists of their own; they are a debugging aid, off here.
  const bool checks = engine::SceneTree::Checks();
  engine::SceneTree::SetChecks(false);
  for (int i = 0; i < 4; ++i) frame(i);  // the buffers reach their size
  g_Allocations = 0;
  t_Counting = true;
  for (int i = 4; i < kPieces; ++i) frame(i);
  t_Counting = false;
  engine::SceneTree::SetChecks(checks);
  EXPECT_EQ(g_Allocations.load(), 0) << "heap allocations over frames that destroy and switch on";
  // The pieces switched on did run, and the ones destroyed are gone.
  EXPECT_EQ(asleep.back()->updates, 1);
  EXPECT_EQ(engine::GameObject::Find("Piece0"), nullptr);
  EXPECT_NE(engine::GameObject::Find("Piece" + std::to_string(kPieces - 1)), nullptr);
}

// The hexagon arena with its player under autoplay and its bots: once the level runs,
// frames in which the characters walk, tiles wear, fall and are removed, bots fall into
// the pit and the HUD counts them allocate nothing (the physics library's memory too).
TEST_F(SteadyFrameAllocationTest, ARunningHexoLevelAllocatesNothingWhileTilesFallAndBotsAreTakenOut) {
  using Quillmarch::Autoplay::HexoAutoplay;
  struct Autoplay {
    Autoplay() { HexoAutoplay::enabled = true; }
    ~Autoplay() { HexoAutoplay::enabled = false; }
  } autoplay;
  const bool checks = engine::SceneTree::Checks();
  engine::SceneTree::SetChecks(false);  // the debug tree checks keep lists of their own
  engine::Random::SeedGlobal(42);
  Eng().Scenes().LoadSceneAsync("Hexo");
  for (int i = 0; i < 600 && !Quillmarch::GameSceneController::Find(); ++i) Step(1);
  auto* level = Quillmarch::GameSceneController::Find();
  ASSERT_NE(level, nullptr) << "the Hexo level did not come up";
  auto ground = [] { return engine::GameObject::FindGameObjectsWithTag("Ground").size(); };
  // Until the first tile is gone and the first bot taken out (the countdown, the HUD
  // coming up, the first fall and removal): the buffers of play reach their size.
  const size_t whole = ground();
  for (int i = 0; i < 60 * 75 && (ground() == whole || level->TriggerCount.Value() == 0); ++i) Step(1);
  ASSERT_LT(ground(), whole) << "no tile fell";
  ASSERT_GT(level->TriggerCount.Value(), 0) << "no bot was taken out";
  const size_t tiles = ground();
  const int out = level->TriggerCount.Value();
  g_Allocations = 0;
  t_Counting = true;
  Step(60 * 20);
  t_Counting = false;
  engine::SceneTree::SetChecks(checks);
  EXPECT_LT(ground(), tiles) << "no tile was removed during the counted frames";
  EXPECT_GT(level->TriggerCount.Value(), out) << "no bot was taken out during the counted frames";
  EXPECT_EQ(g_Allocations.load(), 0) << "heap allocations over 20 s of a running Hexo level";
}

}  // namespace
