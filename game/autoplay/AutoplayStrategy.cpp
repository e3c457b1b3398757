/*
 * Maps scene names to strategy factories and runs the matching one on each request.
 */
#include "game/autoplay/AutoplayStrategy.h"

#include <map>

namespace Quillmarch::Autoplay {

namespace {
std::map<std::string, AutoplayStrategy::Factory>& Registry() {
  // Built on first use, so registering during static initialisation is possible.
  static std::map<std::string, AutoplayStrategy::Factory> registry;
  return registry;
}
}  // namespace

// A repeated scene name replaces the earlier factory.
void AutoplayStrategy::Register(const std::string& sceneName, Factory factory) { Registry()[sceneName] = std::move(factory); }

std::unique_ptr<AutoplayStrategy> AutoplayStrategy::For(const std::string& sceneName) {
  auto it = Registry().find(sceneName);
  return it == Registry().end() ? nullptr : it->second();
}

}  // namespace Quillmarch::Autoplay
