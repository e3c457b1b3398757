// A container whose start fails stays failed, with the first failure's message, instead
// of handing out a half-built container.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/arch/Architecture.h"

using namespace engine;

namespace {

int g_Inits = 0;
bool g_Break = true;

struct Scores : IModel {
  void Init() override { ++g_Inits; }
};
struct Saves : IModel {
  void Init() override {
    if (g_Break) throw std::runtime_error("save file is corrupt");
  }
};
struct Matches : ISystem {
  void Init() override { ++g_Inits; }
};

struct FlakyProj : Architecture<FlakyProj> {
  void Init() override {
    RegisterModel(std::make_unique<Scores>());
    RegisterModel(std::make_unique<Saves>());
    RegisterSystem(std::make_unique<Matches>());
  }
};

std::string FailureOf(void (*access)()) {
  try {
    access();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no failure)";
}

TEST(ArchitectureTest, AFailedStartIsReportedOnEveryAccessUntilReset) {
  FlakyProj::ResetInstance();
  g_Inits = 0;
  g_Break = true;
  EXPECT_EQ(FailureOf([] { FlakyProj::Interface(); }), "save file is corrupt");
  EXPECT_FALSE(FlakyProj::Exists());
  // The next access neither hands out the half-built container nor starts a second one.
  EXPECT_EQ(FailureOf([] { FlakyProj::Interface().GetSystem<Matches>(); }), "save file is corrupt");
  EXPECT_EQ(g_Inits, 1);  // Scores once; Matches never

  g_Break = false;
  FlakyProj::ResetInstance();
  EXPECT_NO_THROW(FlakyProj::Interface().GetSystem<Matches>());
  EXPECT_TRUE(FlakyProj::Interface().GetSystem<Matches>().Initialized());
  EXPECT_EQ(g_Inits, 3);
  FlakyProj::ResetInstance();
}

}  // namespace
