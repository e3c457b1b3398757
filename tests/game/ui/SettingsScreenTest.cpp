// The settings screen: every control writes its setting to the store at once, the
// setting takes effect at once (sound, window, UI size, camera), a new run reads it back,
// a bad stored value reads as the default, the language switches every label live, the
// keyboard walks the sections and controls, and the screen fits the window sizes we ship
// for in both languages.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "engine/input/Input.h"
#include "engine/io/Resources.h"
#include "engine/platform/DisplaySettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/character/CameraController.h"
#include "game/character/InputSystem.h"
#include "game/core/ConfigModel.h"
#include "game/core/GameProj.h"
#include "game/core/LocalizationManager.h"
#include "game/core/LocalizationText.h"
#include "game/ui/ConfigPanel.h"
#include "game/ui/GameUI.h"
#include "support/GameFixture.h"

using namespace Quillmarch;
using namespace Quillmarch::UI;

namespace {

// The tests follow a setting between four places: the control on ConfigPanel, the value in
// ConfigModel, the entry in the store, and the system it acts on, such as the display, the canvas
// or the camera. Controls are reached by their path in the panel's tree, so renaming an object in
// the template breaks these lookups. Restart() drops the first two and resets display and canvas
// but keeps the store, which is how a new run is imitated.
class SettingsScreenTest : public qmtest::GameTest {
 protected:
  GameUI& UIRoot() { return *GameUI::Instance(); }
  ConfigModel& Config() { return GameProj::Interface().GetModel<ConfigModel>(); }
  // Lets two frames pass before handing the panel over, so the tests act on a screen that has
  // already been updated.
  ConfigPanel& Open() {
    ConfigPanel* p = UIRoot().ShowPanel<ConfigPanel>();
    Step(2);
    return *p;
  }
  /// Every screen gone and the container made anew on the same store (a new run).
  void Restart() {
    // The screen goes first, with a frame for its destruction, so that no panel is left using the
    // model when the container is reset.
    engine::Object::Destroy(&UIRoot().GetGameObject());
    Step(1);
    GameUI::Reset();
    GameProj::ResetInstance();
    // Display settings and UI scale live outside the container and would survive its reset. Left
    // as they were, they would let the check after a restart pass without the store having been
    // read.
    engine::DisplaySettings::Current() = engine::DisplaySettings();
    engine::Canvas::SetUserScale(1.0f);
  }
  // Holds the key for one frame and releases it for one, so two calls with the same key count as
  // two presses.
  void Press(engine::Key k) {
    Eng().GetModule<engine::Input>().InjectKey(k, true);
    Step(1);
    Eng().GetModule<engine::Input>().InjectKey(k, false);
    Step(1);
  }
  static std::string Page(const std::string& rest) { return "Panel/Pages/" + rest; }
};

TEST_F(SettingsScreenTest, EveryControlStoresItsSettingAppliesItAndANewRunReadsItBack) {
  using Check = std::function<bool()>;
  // `stored` is a float for whole-number settings too, so one table serves both kinds. `applied`
  // looks at the effect and not at the store, and runs twice: right after the control is used and
  // again after the restart.
  struct Case {
    const char* name;
    std::function<void(ConfigPanel&)> act;
    const char* key;
    float stored;
    Check applied;
  };
  // Each control is used on its own page, shown first as a player would.
  auto show = [](ConfigPanel& p, const std::string& path) { p.ShowSection(path.substr(0, path.find('/'))); };
  // The part of the row before the first slash names the section: "Audio/MusicVolume" shows Audio,
  // then moves the slider at Panel/Pages/Audio/MusicVolume/Control/Slider.
  auto slide = [show](const char* row, float v) {
    return [show, row, v](ConfigPanel& p) {
      show(p, row);
      p.SliderAt(Page(row) + "/Control/Slider")->SetValue(v);
    };
  };
  // A click reverses the switch, so the expected value is the opposite of the default: 0 for the
  // two sounds and vsync, 1 for invert-Y and reduced motion. This holds because the store is
  // emptied before each case.
  auto flip = [show](const char* row) {
    return [show, row](ConfigPanel& p) {
      show(p, row);
      p.ButtonAt(Page(row) + "/Control/Switch")->Click();
    };
  };
  // Takes the full path of one button, since a choice such as the window mode has a button for
  // each option.
  auto pick = [show](const char* path) {
    return [show, path](ConfigPanel& p) {
      show(p, path);
      p.ButtonAt(Page(path))->Click();
    };
  };
  // Restart() assigns new values into this same object, so the reference stays good and the checks
  // below see the reset settings.
  auto& display = engine::DisplaySettings::Current();
  const std::vector<Case> cases = {
      {"music volume", slide("Audio/MusicVolume", 0.35f), "musicLevel", 0.35f, [&] { return std::abs(Config().MusicVolume() - 0.35f) < 1e-5f; }},
      {"effects volume", slide("Audio/SoundVolume", 0.6f), "effectsLevel", 0.6f, [&] { return std::abs(Config().EffectsVolume() - 0.6f) < 1e-5f; }},
      {"music mute", flip("Audio/Bgm"), "bgmVolume", 0.0f, [&] { return Config().MusicVolume() == 0.0f; }},
      {"effects mute", flip("Audio/Se"), "seVolume", 0.0f, [&] { return Config().EffectsVolume() == 0.0f; }},
      {"fullscreen", pick("Display/WindowMode/Control/Fullscreen"), "windowMode", 1, [&] { return display.Mode() == engine::WindowMode::Fullscreen; }},
      {"borderless", pick("Display/WindowMode/Control/Borderless"), "windowMode", 2, [&] { return display.Mode() == engine::WindowMode::Borderless; }},
      {"resolution scale", slide("Display/RenderScale", 0.75f), "renderScale", 0.75f, [&] { return display.RenderScale() == 0.75f; }},
      {"vsync off", flip("Display/Vsync"), "vsync", 0, [&] { return !display.Vsync(); }},
      {"frame cap 30", pick("Display/FrameCap/Control/Cap30"), "frameCap", 30, [&] { return display.FrameCap() == 30; }},
      {"frame cap 120", pick("Display/FrameCap/Control/Cap120"), "frameCap", 120, [&] { return display.FrameCap() == 120; }},
      {"camera speed", slide("Camera/Sensitivity", 2.0f), "cameraSensitivity", 2.0f, [&] { return Config().CameraYawFactor() == 2.0f; }},
      {"invert-Y", flip("Camera/InvertY"), "invertY", 1, [&] { return Config().CameraPitchFactor() < 0.0f; }},
      {"reduced motion", flip("Camera/ReducedMotion"), "reducedMotion", 1, [&] { return Config().reducedMotion.Value() == 1; }},
      {"UI scale", slide("Interface/UiScale", 1.25f), "uiScale", 1.25f, [&] { return engine::Canvas::UserScale() == 1.25f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Done while no model exists: the Restart() that ends a case has dropped the old one, so its
    // values cannot carry over into the next panel.
    Store().DeleteAll();
    ConfigPanel& panel = Open();
    c.act(panel);
    // The kind is told from the key's name: "musicLevel", "uiScale" and "bgmVolume" are read as
    // floats, "windowMode" and "frameCap" as ints. A new float setting whose name has none of
    // these parts must be added here.
    const bool isFloat = std::string(c.key).find("Level") != std::string::npos || std::string(c.key).find("Scale") != std::string::npos ||
                         std::string(c.key) == "cameraSensitivity" || std::string(c.key).find("Volume") != std::string::npos;
    ASSERT_TRUE(Store().HasKey(c.key)) << c.key;
    // The fallback of -1 is no case's expected value, so a key that cannot be read in this form
    // fails the comparison.
    EXPECT_NEAR(isFloat ? Store().GetFloat(c.key, -1.0f) : static_cast<float>(Store().GetInt(c.key, -1)), c.stored, 1e-5f) << c.key;
    EXPECT_TRUE(c.applied()) << "not applied at once";
    Restart();
    // Asking for the model builds it, and that reads the store and applies it. For the frame cap
    // of 30, the display is back at its default until this line.
    Config();  // a new run reads the store
    EXPECT_TRUE(c.applied()) << "not applied after a restart";
    // Puts display and UI scale back to their defaults before the next case.
    Restart();
  }
}

TEST_F(SettingsScreenTest, BadStoredValuesReadAsTheDefaultAndTheOldSwitchesKeepTheirMeaning) {
  struct Case {
    const char* key;
    bool isFloat;
    float bad;
    std::function<float(ConfigModel&)> read;
    float expected;
  };
  // A value out of range or not among the choices falls back to the default, as 7 does for the UI
  // scale and 45 for the frame cap. The camera speed of 1.26 is within range and goes to the
  // nearest step of 0.05, which is 1.25.
  const std::vector<Case> cases = {
      {"uiScale", true, 7.0f, [](ConfigModel& c) { return c.uiScale.Value(); }, 1.0f},
      {"renderScale", true, 0.1f, [](ConfigModel& c) { return c.renderScale.Value(); }, 1.0f},
      {"musicLevel", true, -3.0f, [](ConfigModel& c) { return c.musicLevel.Value(); }, 1.0f},
      {"cameraSensitivity", true, 1.26f, [](ConfigModel& c) { return c.cameraSensitivity.Value(); }, 1.25f},  // snapped
      {"frameCap", false, 45, [](ConfigModel& c) { return static_cast<float>(c.frameCap.Value()); }, 0.0f},
      {"windowMode", false, 9, [](ConfigModel& c) { return static_cast<float>(c.windowMode.Value()); }, 0.0f},
      {"vsync", false, -1, [](ConfigModel& c) { return static_cast<float>(c.vsync.Value()); }, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Store().DeleteAll();
    // The bad value has to be in the store before Config() is first called, because the model
    // reads it when it is built.
    if (c.isFloat) Store().SetFloat(c.key, c.bad);
    else Store().SetInt(c.key, static_cast<int>(c.bad));
    EXPECT_FLOAT_EQ(c.read(Config()), c.expected);
    // No screen is open in this loop, so dropping the container is enough and the longer Restart()
    // is not needed.
    GameProj::ResetInstance();
  }
  // An old store with a switch at 0.5 plays that sound at the full volume, as before.
  Store().DeleteAll();
  // The switch value counts as on or off and not as a loudness: 0.5 is on, and the volume then
  // comes from the separate music level, whose default is 1.
  Store().SetFloat("bgmVolume", 0.5f);
  EXPECT_EQ(Config().MusicVolume(), 1.0f);
  ConfigPanel& panel = Open();
  EXPECT_TRUE(panel.BgmBtn()->GetComponent<engine::Toggle>()->IsOn());
  EXPECT_EQ(Store().GetFloat("bgmVolume"), 0.5f);  // opening the screen writes nothing
}

TEST_F(SettingsScreenTest, TheScreenFollowsASettingChangedElsewhere) {
  ConfigPanel& panel = Open();
  panel.ShowSection("Display");
  // F11 in the window flips to fullscreen and back; the choice is stored and shown.
  engine::DisplaySettings::Current().ToggleFullscreen();
  // The change runs the other way here, from the display into the model, the store and the marks
  // on the page. Value 2 is the borderless mode, so the Borderless mark must be lit and not the
  // Fullscreen one.
  EXPECT_EQ(Config().windowMode.Value(), 2);
  EXPECT_EQ(Store().GetInt("windowMode"), 2);
  EXPECT_TRUE(panel.GetTransform().Find(Page("Display/WindowMode/Control/Borderless/Mark"))->GetGameObject().ActiveSelf());
  EXPECT_FALSE(panel.GetTransform().Find(Page("Display/WindowMode/Control/Windowed/Mark"))->GetGameObject().ActiveSelf());
  engine::DisplaySettings::Current().ToggleFullscreen();
  EXPECT_EQ(Config().windowMode.Value(), 0);
  // The Display page is showing, so this also checks that a slider on a hidden page follows the
  // model.
  Config().musicLevel.SetValue(0.2f);
  EXPECT_FLOAT_EQ(panel.SliderAt(Page("Audio/MusicVolume/Control/Slider"))->Value(), 0.2f);
  EXPECT_EQ(panel.ValueText(Page("Audio/MusicVolume/Control/Slider")), "20%");
  Config().cameraSensitivity.SetValue(1.5f);
  EXPECT_EQ(panel.ValueText(Page("Camera/Sensitivity/Control/Slider")), "1.50x");
}

TEST_F(SettingsScreenTest, LanguageSwitchesEveryLabelInTheSameFrame) {
  // Stored before the panel opens, so the "en" read back later can come only from the click.
  Store().SetString("lang", "zh");
  ConfigPanel& panel = Open();
  // Pairs each visible label's key with the text it shows now. It is called again after a switch,
  // because which labels are visible depends on the section.
  auto labels = [&] {
    std::vector<std::pair<std::string, std::string>> out;  // key, text
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& go) {
      if (!go.ActiveInHierarchy()) return;  // a hidden page's labels catch up when it shows
      if (auto* loc = go.GetComponent<LocalizationText>())
        if (auto* t = go.GetComponent<engine::Text>()) out.emplace_back(loc->key, t->GetText());
      for (auto& ch : go.Children()) walk(*ch);
    };
    walk(panel.GetGameObject());
    return out;
  };
  panel.ShowSection("Language");
  panel.ButtonAt(Page("Language/Language/Control/English"))->Click();
  // Checked before a step is taken: the choice is stored by the click itself.
  EXPECT_EQ(Store().GetString("lang"), "en");
  Step(1);
  int checked = 0;
  for (auto& [key, text] : labels()) {
    // The expected text is looked up by key, so a reworded translation does not break the test,
    // while a key with no entry stops it.
    const auto* en = LocalizationManager::GetInstance().Lookup(key);
    ASSERT_NE(en, nullptr) << key;
    EXPECT_EQ(text, *en) << key;
    ++checked;
  }
  // Guards against a walk that finds few labels or none and would pass without checking much.
  EXPECT_GE(checked, 10);
  // The Audio page was hidden during the switch, so its labels must have caught up once it is
  // shown.
  panel.ShowSection("Audio");
  Step(1);
  EXPECT_EQ(panel.GetTransform().Find(Page("Audio/MusicVolume/Label"))->GetGameObject().GetComponent<engine::Text>()->GetText(),
            "Music volume");
  EXPECT_EQ(ConfigPanel::ToggleLabel(panel.BgmBtn()), "On");
  // The Language page is hidden now, but its button is still found by path and clicked, so the
  // visible Audio page has to change in place.
  panel.ButtonAt(Page("Language/Language/Control/Chinese"))->Click();
  Step(1);
  EXPECT_EQ(ConfigPanel::ToggleLabel(panel.BgmBtn()), "开");
  EXPECT_EQ(panel.GetTransform().Find("Panel/Header/Title")->GetGameObject().GetComponent<engine::Text>()->GetText(), "设置");
}

TEST_F(SettingsScreenTest, KeyboardWalksTabsIntoControlsAndChangesThem) {
  ConfigPanel& panel = Open();
  auto* nav = panel.GetComponent<engine::FocusNavigator>();
  ASSERT_NE(nav, nullptr);
  // Names the focused control with its parent. Switches in different rows all read
  // "Control/Switch", so the test tells rows apart by the setting that changes.
  auto focus = [&] { return nav->Focused() ? nav->Focused()->GetTransform().Parent()->Name() + "/" + nav->Focused()->Name() : "none"; };
  Press(engine::Key::Down);  // shows the focus on the first tab
  EXPECT_EQ(focus(), "Tabs/Audio");
  Press(engine::Key::Right);  // into the page: the music switch
  EXPECT_EQ(focus(), "Control/Switch");
  Press(engine::Key::Enter);
  EXPECT_EQ(Config().bgmVolume.Value(), 0.0f);
  Press(engine::Key::Down);  // the music volume slider
  EXPECT_EQ(focus(), "Control/Slider");
  // On a slider, Left lowers the value by one step of 0.05, from 1.00 to 0.95, and does not move
  // the focus.
  Press(engine::Key::Left);
  EXPECT_NEAR(Config().musicLevel.Value(), 0.95f, 1e-5f);
  EXPECT_NEAR(Store().GetFloat("musicLevel"), 0.95f, 1e-5f);
  // Back to the tabs and down to Camera, whose page then shows.
  Press(engine::Key::Up);
  // Since Left on the slider would change the volume again, the way back to the tabs goes up to
  // the switch first.
  Press(engine::Key::Left);
  EXPECT_EQ(focus(), "Tabs/Audio");
  for (int i = 0; i < 3; ++i) Press(engine::Key::Down);
  EXPECT_EQ(focus(), "Tabs/Camera");
  Press(engine::Key::Enter);
  EXPECT_EQ(panel.Section(), "Camera");
  EXPECT_FALSE(panel.GetTransform().Find(Page("Audio"))->GetGameObject().ActiveSelf());
  Press(engine::Key::Right);  // into the page at the tab's height: the reduce-motion switch
  EXPECT_EQ(focus(), "Control/Switch");
  // Two presses pass the invert-Y switch and reach the sensitivity slider at the top of the page.
  Press(engine::Key::Up);
  Press(engine::Key::Up);
  EXPECT_EQ(focus(), "Control/Slider");
  Press(engine::Key::Right);
  // One step up from the default of 1.00.
  EXPECT_NEAR(Config().cameraSensitivity.Value(), 1.05f, 1e-5f);
  Press(engine::Key::Escape);
  Step(40);
  EXPECT_EQ(UIRoot().GetPanel<ConfigPanel>(), nullptr);
}

TEST_F(SettingsScreenTest, ControlsEntryOpensTheBindingsScreenByName) {
  ConfigPanel& panel = Open();
  engine::Button* entry = panel.ControlsBtn();
  ASSERT_NE(entry, nullptr);
  // Both outcomes are accepted, depending on whether the bindings screen's template is among the
  // assets.
  if (engine::Resources::Exists("UI/ControlsPanel", {".json"})) {
    EXPECT_TRUE(entry->IsInteractable());
    entry->Click();
    Step(2);
    // Looked up by name beside the settings panel, so this test does not need the type of the
    // bindings screen.
    EXPECT_NE(panel.GetTransform().Parent()->Find("ControlsPanel"), nullptr);
  } else {
    // Without the bindings screen in the build the entry is there but switched off.
    EXPECT_FALSE(entry->IsInteractable());
    entry->Click();
    Step(1);
  }
}

TEST_F(SettingsScreenTest, CameraSettingsTurnTheFollowRig) {
  auto* rig = engine::GameObject::Create("Rig")->AddComponent<CameraController>();
  Step(1);
  auto& input = GameProj::Interface().GetSystem<InputSystem>();
  struct Case {
    float sensitivity;
    int invert;
    float yawPerFrame, pitchPerFrame;
  };
  // At sensitivity 1 a full axis turns the rig 2 degrees a frame, and the sensitivity multiplies
  // that: 2.0 gives 4. Inverting flips the sign of the pitch alone, so 0.5 inverted gives 1 and
  // +1.
  const Case cases[] = {{1.0f, 0, 2.0f, -2.0f}, {2.0f, 0, 4.0f, -4.0f}, {0.5f, 1, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    Config().cameraSensitivity.SetValue(c.sensitivity);
    Config().invertY.SetValue(c.invert);
    // Starts each case from zero, so that one step gives the turn of a single frame.
    rig->GetTransform().SetLocalEulerAngles({0, 0, 0});
    input.SetCameraHorizontal(1.0f);
    input.SetCameraVertical(1.0f);
    Step(1);
    const engine::Vector3 e = rig->GetTransform().LocalEulerAngles();
    // Angles may be reported from 0 to 360, so a pitch of -2 can come back as 358; values above
    // 180 are brought back to negative.
    const float pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
    EXPECT_NEAR(e.y, c.yawPerFrame, 0.05f) << c.sensitivity;
    EXPECT_NEAR(pitch, c.pitchPerFrame, 0.05f) << c.sensitivity << " invert " << c.invert;
  }
  // Releases the axes, so that the rig is not still being turned in the part below.
  input.SetCameraHorizontal(0.0f);
  input.SetCameraVertical(0.0f);
  // Reduced motion: the reset cuts behind the player at once instead of sweeping there.
  auto* player = engine::GameObject::Create("Player");
  // The player faces 90 degrees and the rig 0. The angle is read right after ResetCamera() with no
  // step between, so a sweep would not have arrived yet.
  player->GetTransform().SetRotation(engine::Quaternion::Euler({0, 90, 0}));
  rig->player = &player->GetTransform();
  rig->GetTransform().SetRotation(engine::Quaternion::Euler({0, 0, 0}));
  Config().reducedMotion.SetValue(1);
  rig->ResetCamera();
  EXPECT_NEAR(rig->GetTransform().Rotation().EulerAngles().y, 90.0f, 0.1f);
}

TEST_F(SettingsScreenTest, FitsEveryWindowInBothLanguagesWithReadableText) {
  struct Size {
    float w, h;
  };
  // A 16:9, a 20:9 and a 4:3 window. With two languages and two UI scales that makes 12 rounds,
  // each going through the panel's whole list of sections.
  const Size sizes[] = {{1280, 720}, {2400, 1080}, {1024, 768}};
  for (const char* lang : {"zh", "en"}) {
    for (float ui : {1.0f, 1.5f}) {
      for (Size s : sizes) {
        SCOPED_TRACE(fmt::format("{} at {}x{} UI {}", lang, s.w, s.h, ui));
        // Window size, language and UI scale are set before the panel opens, so it is built under
        // the conditions being measured.
        Eng().GetModule<engine::Input>().SetScreenSize({s.w, s.h});
        LocalizationManager::GetInstance().setLang(lang);
        Config().uiScale.SetValue(ui);
        ConfigPanel& panel = Open();
        engine::Canvas* canvas = panel.GetComponent<engine::RectTransform>()->GetCanvas();
        ASSERT_NE(canvas, nullptr);
        // The limits come from the canvas and not from the window's pixels, because the UI scale
        // changes how the two relate.
        const engine::Vector2 size = canvas->CanvasSize();
        for (const char* section : ConfigPanel::kSections) {
          panel.ShowSection(section);
          Step(2);
          const engine::Rect box = panel.GetTransform().Find("Panel")->GetGameObject().GetComponent<engine::RectTransform>()->WorldRect();
          EXPECT_GE(box.x, 0.0f);
          EXPECT_GE(box.y, 0.0f);
          // Half a unit is allowed for rounding in the layout.
          EXPECT_LE(box.x + box.width, size.x + 0.5f);
          EXPECT_LE(box.y + box.height, size.y + 0.5f);
          // Every visible label fits its box and is at least 24 units at the reference size.
          std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& go) {
            // Hidden pages are skipped here and measured when the loop reaches their section.
            if (!go.ActiveInHierarchy()) return;
            if (auto* t = go.GetComponent<engine::Text>(); t && !t->GetText().empty()) {
              EXPECT_GE(t->FontSize(), 24.0f) << go.Name();
              // The width the text would like is compared with the width of its own box, so a
              // translation that is too long fails even if the panel as a whole fits.
              const float width = go.GetComponent<engine::RectTransform>()->LocalRect().width;
              EXPECT_LE(t->PreferredWidth(), width + 1.0f) << go.GetTransform().Parent()->Name() << "/" << go.Name() << " \"" << t->GetText() << "\"";
            }
            for (auto& ch : go.Children()) walk(*ch);
          };
          walk(panel.GetGameObject());
        }
        UIRoot().HidePanel<ConfigPanel>();
        // Gives the closing panel time to fade out and go before the next round opens a new one.
        Step(40);
      }
    }
  }
}

}  // namespace
