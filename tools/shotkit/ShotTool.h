// What every screenshot tool shares: its common options (--frames, --screenshot, --window,
// --lang, --seed), a throwaway in-memory settings store so that a shot neither depends on
// nor changes anyone's progress, the window, and the frame loop. Header only: each tool is
// one executable of its own folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FrontEnd.h"
#include "engine/io/SettingsStore.h"

namespace shotkit {

struct ShotOptions {
  int frames = 120;
  std::string lang = "zh";
  uint64_t seed = 1;
  engine::FrontEndOptions window;
};

/// A tool's own option: returns true when it took `name` (and its value, through `next`).
/// `next` returns the value or nullptr when the command line ends.
using ExtraOption = std::function<bool(const std::string& name, const std::function<const char*()>& next)>;

/// Reads the command line into `options`; false on an option nobody knows or a value missing.
inline bool ParseOptions(int argc, char** argv, ShotOptions& options, const ExtraOption& extra = {}) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    bool missing = false;
    auto next = [&]() -> const char* {
      if (i + 1 < argc) return argv[++i];
      missing = true;
      return nullptr;
    };
    const char* v = nullptr;
    if (a == "--frames") {
      if (!(v = next())) return false;
      options.frames = std::atoi(v);
    } else if (a == "--screenshot") {
      if (!(v = next())) return false;
      options.window.screenshot = v;
    } else if (a == "--lang") {
      if (!(v = next())) return false;
      options.lang = v;
    } else if (a == "--seed") {
      if (!(v = next())) return false;
      options.seed = std::strtoull(v, nullptr, 10);
    } else if (a == "--window") {
      if (!(v = next()) || std::sscanf(v, "%dx%d", &options.window.width, &options.window.height) != 2) return false;
    } else if (!extra || !extra(a, next) || missing) {
      return false;
    }
  }
  return true;
}

/// The engine, its window and a throwaway store, open for one tool run. Closing (or leaving
/// scope) shuts the window down and forgets the store.
class ShotSession {
 public:
  ShotSession(const char* tool, const ShotOptions& options) : tool_(tool), options_(options), store_(":memory:") {
    engine::SettingsStore::SetCurrent(&store_);
    store_.SetString("lang", options.lang);
  }
  ShotSession(const ShotSession&) = delete;
  ShotSession& operator=(const ShotSession&) = delete;
  ~ShotSession() { Close(); }

  /// Opens the window; says why on stderr and returns false when there is none.
  bool Open() {
    frontEnd_ = engine::FrontEnd::CreateWindow();
    if (!frontEnd_ || !frontEnd_->Init(engine_, options_.window)) {
      std::fprintf(stderr, "%s: no window could be opened; try SDL_VIDEODRIVER=offscreen\n", tool_);
      frontEnd_.reset();
      return false;
    }
    return true;
  }

  /// Plays `frames` drawn frames of `dt` seconds; `before(f)` runs ahead of frame f's tick.
  void Run(int frames, float dt, const std::function<void(int)>& before = {}) {
    for (int f = 0; f < frames && !engine_.QuitRequested(); ++f) {
      if (before) before(f);
      if (!frontEnd_->BeginFrame()) break;
      engine_.Tick(dt);
      frontEnd_->EndFrame();
    }
  }

  /// Reports a failure of the tool's set-up on stderr; returns the exit code 1.
  int Fail(const std::exception& e) const {
    std::fprintf(stderr, "%s: %s\n", tool_, e.what());
    return 1;
  }

  void Close() {
    if (frontEnd_) frontEnd_->Shutdown();
    frontEnd_.reset();
    if (engine::SettingsStore::HasCurrent() && &engine::SettingsStore::Current() == &store_)
      engine::SettingsStore::SetCurrent(nullptr);
  }

  engine::Engine& Engine() { return engine_; }
  engine::FrontEnd& FrontEnd() { return *frontEnd_; }
  engine::SettingsStore& Store() { return store_; }

 private:
  const char* tool_;
  ShotOptions options_;
  engine::SettingsStore store_;
  engine::Engine engine_;
  std::unique_ptr<engine::FrontEnd> frontEnd_;
};

}  // namespace shotkit
