// Quillmarch: command line, front end choice and the frame loop.
// CLI11 pulls in <regex>, whose std::function members trip a false -Wmaybe-uninitialized
// in sanitizer builds at -O1 (inside the standard library, not our code).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FrontEnd.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Random.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/SceneLoader.h"
#include "game/autoplay/CourseAutoplay.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameProj.h"
#include "game/services/Health.h"
#include "game/services/SdkSettings.h"

namespace {

struct Options {
  bool headless = false;
  int frames = -1;
  double frameTime = 0.0;
  std::string scene;
  std::string dataDir;
  uint64_t seed = 0;
  bool seedGiven = false;
  std::string lang;
  std::string channel;
  bool sdkTest = false;
  std::string config;
  std::string screenshot;
  std::string window;
  bool fullscreen = false;
  bool stats = false;
  bool autoplay = false;
};

// "1280x720": two numbers of 2 to 5 digits. (A hand parse: std::regex drew
// maybe-uninitialized warnings from the standard library at -O1.)
bool ParseWindowSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto number = [](std::string_view digits, int& out) {
    if (digits.size() < 2 || digits.size() > 5) return false;
    for (char c : digits)
      if (c < '0' || c > '9') return false;
    out = std::stoi(std::string(digits));
    return true;
  };
  const std::string_view all(text);
  return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

int Run(const Options& o) {
  namespace fs = std::filesystem;
  if (!o.dataDir.empty()) engine::Paths::SetDataDir(o.dataDir);
  fs::path dataDir = engine::Paths::DataDir();
  engine::Log::OpenFile(dataDir / "quillmarch.log");
  if (o.seedGiven) engine::Random::SeedGlobal(o.seed);

  SdkSettings& sdk = SdkSettings::Current();
  fs::path configFile = o.config.empty() ? dataDir / "config.json" : fs::path(o.config);
  if (!o.config.empty() || fs::exists(configFile)) sdk.LoadFile(configFile);
  if (!o.channel.empty()) sdk.sChannel = o.channel;
  if (o.sdkTest) sdk.isTest = true;

  engine::SettingsStore store(dataDir / "settings.db");
  engine::SettingsStore::SetCurrent(&store);

  engine::FrontEndOptions feo;
  if (!o.screenshot.empty()) feo.screenshot = o.screenshot;
  feo.fullscreen = o.fullscreen;
  feo.stats = o.stats;
  if (!o.window.empty()) {
    if (!ParseWindowSize(o.window, feo.width, feo.height)) {
      std::cerr << "quillmarch: --window expects WIDTHxHEIGHT, for example 1280x720 (got \"" << o.window << "\")\n";
      return 2;
    }
  }

  engine::Engine eng;
  // The container reads every stored key and both catalogues now, so that a broken
  // catalogue stops the run here with its file, line and column instead of mid-game.
  Quillmarch::GameProj::Interface();

  std::unique_ptr<engine::FrontEnd> frontEnd;
  if (!o.headless) {
    frontEnd = engine::FrontEnd::CreateWindow();
    if (!frontEnd) {
      std::cerr << "quillmarch: this build has no window front end; run with --headless\n";
      return 1;
    }
    if (!frontEnd->Init(eng, feo)) {
      std::cerr << "quillmarch: no display is available for a window; run with --headless "
                   "(or set SDL_VIDEODRIVER=offscreen for screenshots)\n";
      return 1;
    }
  } else {
    frontEnd = engine::FrontEnd::CreateHeadless();
    frontEnd->Init(eng, feo);
    engine::Log::Info("running headless (no window, no sound)");
  }

  // Every run starts with the start-up notice; --scene chooses where it moves on to.
  Health::nextSceneOverride = o.scene;
  Quillmarch::Autoplay::CourseAutoplay::enabled = o.autoplay;
  Health::langOverride = o.lang;
  Health::Initialize();

  const bool fixedStep = o.frameTime > 0.0 || o.headless;
  const float fixedDt = o.frameTime > 0.0 ? static_cast<float>(o.frameTime) : 1.0f / 60.0f;
  auto last = std::chrono::steady_clock::now();
  for (int frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
    if (!frontEnd->BeginFrame()) break;
    float dt = fixedDt;
    if (!fixedStep) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    eng.Tick(dt);
    frontEnd->EndFrame();
    if (eng.QuitRequested()) break;
  }
  frontEnd->Shutdown();
  engine::SettingsStore::SetCurrent(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Quillmarch: a party game of obstacle races and survival rounds against bots"};
  Options o;
  app.add_flag("--headless", o.headless, "run without a window or sound (tests, autoplay, benchmarks)");
  app.add_option("--frames", o.frames, "stop after N frames")->check(CLI::NonNegativeNumber);
  app.add_option("--frame-time", o.frameTime, "advance every frame by S seconds instead of the wall clock")->check(CLI::PositiveNumber);
  app.add_option("--scene", o.scene, "the scene the start-up notice moves on to (default MainMenu)");
  app.add_option("--data-dir", o.dataDir, "where settings, progress and the log are kept");
  auto* seed = app.add_option("--seed", o.seed, "fix every random source");
  app.add_option("--lang", o.lang, "label language (otherwise chosen by the channel at every start)")->check(CLI::IsMember({"zh", "en"}));
  app.add_option("--channel", o.channel, "distribution channel the SDK bridge reports (xiaomi, oppo, vivo, hw, hwedu, overseas, ...)");
  app.add_flag("--sdk-test", o.sdkTest, "SDK bridge in test mode: nothing is called, videos pay at once");
  app.add_option("--config", o.config, "config file (JSON) with SDK settings")->check(CLI::ExistingFile);
  app.add_option("--screenshot", o.screenshot, "write the last frame to this PNG (with --frames)");
  app.add_option("--window", o.window, "window size WIDTHxHEIGHT");
  app.add_flag("--fullscreen", o.fullscreen, "start fullscreen (F11 toggles)");
  app.add_flag("--stats", o.stats, "print the mean CPU frame time and draw calls at exit");
  app.add_flag("--autoplay", o.autoplay, "a computer player steers (course levels)");
  app.set_version_flag("--version", std::string("quillmarch ") + QM_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::cout << "quillmarch " << QM_VERSION << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "quillmarch: " << e.what() << "\n" << "run quillmarch --help for the options\n";
    return 2;
  }
  o.seedGiven = seed->count() > 0;
  try {
    return Run(o);
  } catch (const engine::SceneFileError& e) {
    std::cerr << "quillmarch: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "quillmarch: " << e.what() << "\n";
    return 1;
  }
}
