// The window's remembered place in the settings store: it survives a reopened store, and
// anything incomplete or too small reads as nothing remembered.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/SettingsStore.h"
#include "engine/io/WindowPlacement.h"
#include "engine/io/TempDir.h"

using engine::SettingsStore;
using engine::WindowPlacement;

TEST(WindowPlacementTest, ASavedPlacementComesBackFromTheReopenedStore) {
  engine::test::TempDir dir;
  const auto file = dir.Path() / "settings.db";
  {
    SettingsStore store(file);
    EXPECT_FALSE(WindowPlacement::Load(store).has_value()) << "a first run remembers nothing";
    WindowPlacement::Save(store, {-40, 25, 1600, 900});  // left of the main display is a place too
  }
  SettingsStore store(file);
  auto p = WindowPlacement::Load(store);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->x, -40);
  EXPECT_EQ(p->y, 25);
  EXPECT_EQ(p->width, 1600);
  EXPECT_EQ(p->height, 900);
}

TEST(WindowPlacementTest, IncompleteOrTooSmallReadsAsNothingAndATooSmallSaveKeepsTheOldOne) {
  struct Case {
    const char* name;
    const char* dropKey;  // removed after a good save, or null
    int width, height;    // written over the good size
  };
  for (const Case& c : {Case{"no x", "windowX", 1280, 720}, Case{"no height", "windowHeight", 1280, 720},
                        Case{"too narrow", nullptr, 100, 720}, Case{"too low", nullptr, 1280, 0},
                        Case{"negative", nullptr, -5, -5}}) {
    SCOPED_TRACE(c.name);
    SettingsStore store(":memory:");
    WindowPlacement::Save(store, {10, 20, 1280, 720});
    if (c.dropKey) {
      store.DeleteKey(c.dropKey);
      EXPECT_FALSE(WindowPlacement::Load(store).has_value());
      continue;
    }
    WindowPlacement::Save(store, {0, 0, c.width, c.height});
    auto kept = WindowPlacement::Load(store);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->width, 1280);
    EXPECT_EQ(kept->x, 10);
    store.SetInt("windowWidth", c.width);
    store.SetInt("windowHeight", c.height);
    EXPECT_FALSE(WindowPlacement::Load(store).has_value());
  }
}
