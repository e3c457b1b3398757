// Test entry: every test runs with exceptions escaping callbacks rethrown, so that an
// engine that would log-and-continue fails the test instead.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::Engine::SetRethrowExceptions(true);
  return RUN_ALL_TESTS();
}
