// Quillmarch: command line, front end choice and the frame loop.
// CLI11 pulls in <regex>, whose std::function members trip a false -Wmaybe-uninitialized
// in sanitizer builds at -O1 (inside the standard library, not our code).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CLI/CLI.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FrontEnd.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Random.h"
#include "engine/io/Resources.h"
#include "engine/io/SettingsStore.h"
#include "engine/nav/NavMesh.h"
#include "engine/platform/DisplaySettings.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/autoplay/CourseAutoplay.h"
#include "game/autoplay/HexoAutoplay.h"
#include "game/autoplay/LevelLaunch.h"
#include "game/autoplay/MenuAutoplay.h"
#include "game/autoplay/Steering.h"
#include "game/core/GameProj.h"
#include "game/services/Health.h"
#include "game/services/SdkSettings.h"
#include "game/ui/ScreenMessage.h"
#include "game/character/Controls.h"
#include "nlohmann/json.hpp"

namespace {

struct Options {
  bool headless = false;
  int frames = -1;
  double frameTime = 0.0;
  std::string scene;
  std::string dataDir;
  bool dataDirGiven = false;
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
  bool autoplayKeys = false;
  int matches = -1;
};

// Window sizes a desktop can show: from a small test window up to an 8K screen.
constexpr int kMinWindowWidth = 320, kMaxWindowWidth = 7680;
constexpr int kMinWindowHeight = 240, kMaxWindowHeight = 4320;
// A frame step the simulation can take: 0.1 ms to 1 s.
constexpr double kMinFrameTime = 1e-4, kMaxFrameTime = 1.0;
constexpr int kMaxFrames = 100000000;

// Digits only, no sign, into an unsigned 64-bit number; false when it does not fit.
bool ParseUnsigned(std::string_view text, uint64_t& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && text.front() != '+' && text.front() != '-';
}

// "1280x720": two whole numbers within the sizes above. Empty when good, else what is wrong.
std::string ParseWindowSize(const std::string& text, int& width, int& height) {
  const std::string form = fmt::format("expects WIDTHxHEIGHT, for example 1280x720 (got \"{}\")", text);
  const size_t x = text.find('x');
  if (x == std::string::npos) return form;
  uint64_t w = 0, h = 0;
  if (!ParseUnsigned(std::string_view(text).substr(0, x), w) || !ParseUnsigned(std::string_view(text).substr(x + 1), h)) return form;
  if (w < kMinWindowWidth || w > kMaxWindowWidth || h < kMinWindowHeight || h > kMaxWindowHeight)
    return fmt::format("{}x{} is outside the window sizes {}x{} to {}x{}", w, h, kMinWindowWidth, kMinWindowHeight, kMaxWindowWidth,
                       kMaxWindowHeight);
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return "";
}

// The run's header in the log: what ran, with which options, on which data.
std::string DescribeRun(int argc, char** argv, const std::filesystem::path& dataDir) {
  std::string options;
  for (int i = 1; i < argc; ++i) options += fmt::format(" {}", argv[i]);
  return fmt::format("quillmarch {} started; options:{}; data folder {}", QM_VERSION, options.empty() ? " (none)" : options, dataDir.string());
}

// The scene the notice moves on to must be one of the scene files, and never the notice
// itself. Exit code 2 for a name that is not a scene, 1 for a scene file that is broken.
int CheckScenes(const std::string& asked) {
  const std::vector<std::string> names = engine::SceneLoader::SceneNames();
  auto listed = [&] {
    std::string list;
    for (const auto& n : names)
      if (n != "health") list += (list.empty() ? "" : ", ") + n;
    return list.empty() ? std::string("none found under ") + (engine::Resources::Root() / "Scenes").string() : list;
  };
  if (!asked.empty()) {
    if (asked == "health") {
      std::cerr << "quillmarch: --scene health: the start-up notice always comes first and cannot be the next scene; scenes: " << listed()
                << "\n";
      return 2;
    }
    if (std::find(names.begin(), names.end(), asked) == names.end()) {
      std::cerr << "quillmarch: --scene \"" << asked << "\" is not a scene; scenes: " << listed() << "\n";
      return 2;
    }
  }
  for (const std::string& scene : {std::string("health"), asked.empty() ? std::string(Health::kMainMenu) : asked}) {
    try {
      engine::SceneLoader::LoadSceneJson(scene);
    } catch (const engine::SceneFileError& e) {
      std::cerr << "quillmarch: scene \"" << scene << "\" cannot be loaded: " << e.what() << "\n";
      return 1;
    }
  }
  return 0;
}

// The frame loop and what it owns, on the heap so that a browser can drive it one frame
// at a time after Run has returned. Members go in reverse order: front end, engine, store.
class FrameLoop {
 public:
  FrameLoop(const Options& o, std::unique_ptr<engine::Engine> eng, std::unique_ptr<engine::FrontEnd> frontEnd,
            std::unique_ptr<engine::SettingsStore> store)
      : m_Options(o), m_Store(std::move(store)), m_Engine(std::move(eng)), m_FrontEnd(std::move(frontEnd)) {
    m_FixedStep = o.frameTime > 0.0 || o.headless;
    m_FixedDt = o.frameTime > 0.0 ? static_cast<float>(o.frameTime) : 1.0f / 60.0f;
    m_Last = m_LastRetry = std::chrono::steady_clock::now();
  }

  /// One frame; false once the loop is over.
  bool Step() {
    if (m_Options.frames >= 0 && m_Frame >= m_Options.frames) return false;
    ++m_Frame;
    if (!m_FrontEnd->BeginFrame()) return false;
    float dt = m_FixedDt;
    if (!m_FixedStep) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<float>(now - m_Last).count();
      m_Last = now;
    }
    m_Engine->Tick(dt);
    m_FrontEnd->EndFrame();
    if (m_Engine->QuitRequested()) return false;
#ifndef __EMSCRIPTEN__
    // The browser paces its own frames.
    if (!m_FixedStep) {
      // The player's frame cap: the rest of the frame's share of a second is slept away.
      const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Last).count();
      if (double wait = engine::DisplaySettings::WaitForCap(spent, engine::DisplaySettings::Current().FrameCap()); wait > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
#endif
    if (m_Store->UnwrittenCount() > 0) {
      auto now = std::chrono::steady_clock::now();
      if (std::chrono::duration<double>(now - m_LastRetry).count() >= kRetryWritesEvery) {
        m_LastRetry = now;
        m_Store->RetryWrites();
      }
    }
    return true;
  }

  /// Closes the front end, writes what is left and gives the exit code.
  int Finish() {
    m_FrontEnd->Shutdown();
    engine::SettingsStore& store = *m_Store;
    if (store.UnwrittenCount() > 0 && !store.RetryWrites())
      engine::Log::Error(fmt::format("{}: {} values could not be written before the game closed", store.Path().string(), store.UnwrittenCount()));
    engine::SettingsStore::SetWriteFailureHandler(nullptr);
    engine::SettingsStore::SetCurrent(nullptr);
    return engine::Application::ExitCode();
  }

 private:
  static constexpr double kRetryWritesEvery = 10.0;  // seconds of real time
  const Options m_Options;
  std::unique_ptr<engine::SettingsStore> m_Store;
  std::unique_ptr<engine::Engine> m_Engine;
  std::unique_ptr<engine::FrontEnd> m_FrontEnd;
  bool m_FixedStep = false;
  float m_FixedDt = 1.0f / 60.0f;
  int m_Frame = 0;
  std::chrono::steady_clock::time_point m_Last, m_LastRetry;
};

int Run(const Options& o, int argc, char** argv) {
  namespace fs = std::filesystem;
  engine::FrontEndOptions feo;
  if (!o.window.empty()) {
    if (std::string why = ParseWindowSize(o.window, feo.width, feo.height); !why.empty()) {
      std::cerr << "quillmarch: --window " << why << "\n";
      return 2;
    }
  }
  if (int bad = CheckScenes(o.scene); bad != 0) return bad;

  if (o.dataDirGiven) engine::Paths::SetDataDir(o.dataDir);
#ifdef __EMSCRIPTEN__
  // The browser keeps this folder in its IndexedDB (see the page's start-up script).
  else engine::Paths::SetDataDir("/persist");
#endif
  fs::path dataDir = engine::Paths::DataDir();
  // Before the log opens: the log itself may be one of the files that move.
  const std::vector<std::string> moved = engine::Paths::MoveOldFiles();
  engine::Log::OpenFile(engine::Paths::StateDir() / "quillmarch.log");
  engine::Log::Info(DescribeRun(argc, argv, dataDir));
  for (const std::string& line : moved) engine::Log::Info(line);
#ifndef __EMSCRIPTEN__
  // Baked navmeshes are kept for the next run; without the folder every run bakes again.
  try {
    engine::NavMesh::SetBakeFolder(engine::Paths::CacheDir() / "navmesh");
  } catch (const std::exception& e) {
    engine::Log::Warning(fmt::format("{}; levels bake their navmesh at every run", e.what()));
  }
#endif
  if (o.seedGiven) engine::Random::SeedGlobal(o.seed);

  SdkSettings& sdk = SdkSettings::Current();
  fs::path configFile = o.config.empty() ? engine::Paths::ConfigDir() / "config.json" : fs::path(o.config);
  if (!o.config.empty() || fs::exists(configFile)) sdk.LoadFile(configFile);
  if (!o.channel.empty()) sdk.sChannel = o.channel;
  if (o.sdkTest) sdk.isTest = true;
  // The player's key and pad bindings; a line that cannot be read keeps its defaults.
  Quillmarch::Controls::Open(engine::Paths::ConfigDir() / Quillmarch::Controls::kFileName);

  // A settings file that cannot be read is moved aside; the run starts with defaults
  // and tells the player once the menus are up.
  // The player's progress (stars, owned and worn skins, the day's tasks) is also kept in
  // a small backup file, put back when the store itself cannot be read.
  const std::vector<std::string> progressKeys = {"starCount", "playerModels", "currentModel", "dailyTask", "dailyTaskDate"};
  engine::SettingsStore::Opened opened = engine::SettingsStore::OpenOrSetAside(dataDir / "settings.db", progressKeys);
  engine::SettingsStore::SetCurrent(opened.Store.get());

  if (!o.screenshot.empty()) feo.screenshot = o.screenshot;
  feo.fullscreen = o.fullscreen;
  feo.rememberPlacement = o.window.empty() && !o.fullscreen;
  feo.stats = o.stats;
  feo.statsExcludedScene = "health";

  auto eng = std::make_unique<engine::Engine>();
  // The container reads every stored key and both catalogues now, so that a broken
  // catalogue stops the run here with its file, line and column instead of mid-game.
  Quillmarch::GameProj::Interface();
  // A window size or fullscreen asked for on the command line wins over the stored mode
  // for this run (the stored choice is kept).
  if (!o.window.empty()) engine::DisplaySettings::Current().SetMode(engine::WindowMode::Windowed);
  if (o.fullscreen) engine::DisplaySettings::Current().SetMode(engine::WindowMode::Borderless);

  std::unique_ptr<engine::FrontEnd> frontEnd;
  if (!o.headless) {
    frontEnd = engine::FrontEnd::CreateWindow();
    if (!frontEnd) {
      std::cerr << "quillmarch: this build has no window front end; run with --headless\n";
      return 1;
    }
    if (!frontEnd->Init(*eng, feo)) {
      std::cerr << "quillmarch: a " << feo.width << "x" << feo.height
                << " window cannot be opened (the line above says why); run with --headless "
                   "(or set SDL_VIDEODRIVER=offscreen for screenshots)\n";
      return 1;
    }
  } else {
    frontEnd = engine::FrontEnd::CreateHeadless();
    frontEnd->Init(*eng, feo);
    engine::Log::Info("running headless (no window, no sound)");
  }

  // Every run starts with the start-up notice; --scene chooses where it moves on to.
  Health::nextSceneOverride = o.scene;
  Quillmarch::Autoplay::CourseAutoplay::enabled = o.autoplay;
  Quillmarch::Autoplay::HexoAutoplay::enabled = o.autoplay;
  Quillmarch::Autoplay::KeyboardDriver::enabled = o.autoplay && o.autoplayKeys;
  // From the menu the menus' computer player presses their buttons; a run started in a
  // level replays that level instead.
  Quillmarch::Autoplay::MenuAutoplay::enabled = o.autoplay && Quillmarch::Autoplay::LevelLaunch::GameForScene(o.scene).empty();
  Health::langOverride = o.lang;
  Health::InstallLoadFailureRule();
  Quillmarch::Autoplay::LevelLaunch::Apply(o.scene, o.autoplay, o.matches);
  Health::Initialize();
  Quillmarch::Autoplay::MenuAutoplay::Install();

  // A write the disk refused is shown once; the store keeps the value and tries again.
  engine::SettingsStore::SetWriteFailureHandler(
      [](const std::string&) { Quillmarch::UI::ScreenMessage::Show(Quillmarch::UI::ScreenMessage::Text("save_failed")); });
  if (!opened.Problem.empty())
    Quillmarch::UI::ScreenMessage::Show(Quillmarch::UI::ScreenMessage::Text(
        opened.Restored ? "save_restored" : opened.Unwritable ? "save_readonly" : "save_unreadable"));
  if (const auto& problems = Quillmarch::Controls::Bindings().Problems(); !problems.empty())
    Quillmarch::UI::ScreenMessage::Show(Quillmarch::UI::ScreenMessage::Text("controls_unreadable") + "\n" + problems.front());
  auto loop = std::make_unique<FrameLoop>(o, std::move(eng), std::move(frontEnd), std::move(opened.Store));
#ifdef __EMSCRIPTEN__
  // The browser owns the loop: it calls a frame each time it can show one. Nothing of
  // this function's stack is used after this line.
  emscripten_set_main_loop_arg(
      [](void* arg) {
        auto* l = static_cast<FrameLoop*>(arg);
        if (l->Step()) return;
        emscripten_cancel_main_loop();
        const int code = l->Finish();
        delete l;
        std::printf("quillmarch: the game ended with exit code %d\n", code);
        std::fflush(stdout);
      },
      loop.release(), 0, 1);
  return 0;
#else
  while (loop->Step()) {
  }
  return loop->Finish();
#endif
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Quillmarch: a party game of obstacle races and survival rounds against bots"};
  Options o;
  app.add_flag("--headless", o.headless, "run without a window or sound (tests, autoplay, benchmarks)");
  app.add_option("--frames", o.frames, "stop after N frames")->check([](const std::string& text) -> std::string {
    uint64_t n = 0;
    if (!ParseUnsigned(text, n) || n > static_cast<uint64_t>(kMaxFrames))
      return fmt::format("expects a whole number of frames from 0 to {} (got \"{}\")", kMaxFrames, text);
    return "";
  });
  app.add_option("--frame-time", o.frameTime, "advance every frame by S seconds instead of the wall clock")->check([](const std::string& text) -> std::string {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < kMinFrameTime || v > kMaxFrameTime)
      return fmt::format("expects seconds per frame from {} to {}, for example 0.0166667 (got \"{}\")", kMinFrameTime, kMaxFrameTime, text);
    return "";
  });
  app.add_option("--scene", o.scene, "the scene the start-up notice moves on to (default MainMenu); a file under assets/Scenes");
  auto* dataDir = app.add_option("--data-dir", o.dataDir, "keep settings, progress, the config file and the log all in this folder (instead of the XDG folders)")->check([](const std::string& text) -> std::string {
    return text.empty() ? "expects a folder; an empty name is not one" : "";
  });
  std::string seedText;
  auto* seed = app.add_option("--seed", seedText, "fix every random source (a whole number from 0 to 18446744073709551615)")
                   ->check([](const std::string& text) -> std::string {
                     uint64_t n = 0;
                     return ParseUnsigned(text, n) ? "" : fmt::format("expects a whole number from 0 to 18446744073709551615 (got \"{}\")", text);
                   });
  app.add_option("--lang", o.lang, "label language (otherwise chosen by the channel at every start)")->check(CLI::IsMember({"zh", "en"}));
  app.add_option("--channel", o.channel, "distribution channel the SDK bridge reports (xiaomi, oppo, vivo, hw, hwedu, overseas, ...)");
  app.add_flag("--sdk-test", o.sdkTest, "SDK bridge in test mode: nothing is called, videos pay at once");
  app.add_option("--config", o.config, "config file (JSON) with SDK settings")->check(CLI::ExistingFile);
  app.add_option("--screenshot", o.screenshot, "write the last frame to this PNG (with --frames)");
  app.add_option("--window", o.window, "window size WIDTHxHEIGHT");
  app.add_flag("--fullscreen", o.fullscreen, "start fullscreen (F11 toggles)");
  app.add_flag("--stats", o.stats, "print the mean CPU frame time and draw calls at exit");
  app.add_flag("--autoplay", o.autoplay, "a computer player plays like a person: presses the menus' buttons, plays the levels, answers every screen");
  app.add_flag("--autoplay-keys", o.autoplayKeys, "with --autoplay: the computer player plays the levels by pressing keys (W, A, S, D, Space) instead of pushing the stick");
  app.add_option("--matches", o.matches, "end the run once N matches have reached their results (default 1 with --autoplay and a level --scene)")
      ->check(CLI::PositiveNumber);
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
  if (o.seedGiven) ParseUnsigned(seedText, o.seed);
  o.dataDirGiven = dataDir->count() > 0;
  if (o.headless && !o.screenshot.empty() && o.frames < 0) {
    std::cerr << "quillmarch: --screenshot with --headless needs --frames N: a headless run has no window to close and would never end\n";
    return 2;
  }
  try {
    return Run(o, argc, argv);
  } catch (const engine::SceneFileError& e) {
    std::cerr << "quillmarch: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "quillmarch: " << e.what() << "\n";
    return 1;
  }
}
