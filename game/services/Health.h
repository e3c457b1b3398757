#pragma once
// The start-up notice: every run begins in the scene "health", which shows a notice
// for 3 s (skipped on some channels), fixes the stored language and moves on.
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Health final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> health;
  static constexpr const char* kMainMenu = "MainMenu";
  std::string NextScene = kMainMenu;

  /// Run once when the application starts: loads "health" unless it is already active.
  static void Initialize();
  /// Loads NextScene.
  void DownHealth();
  /// One rule for a scene that cannot be loaded (its file and fault are logged): the
  /// notice, the scene the player asked for and the main menu end the run with exit
  /// code 1; any other scene (a level during a match) goes back to the main menu with a
  /// message on screen.
  static void InstallLoadFailureRule();

  /// Where the notice moves on to instead of NextScene (the --scene option); empty = the scene's.
  static inline std::string nextSceneOverride;
  /// The language the notice stores instead of the channel's (the --lang option); empty = by channel.
  static inline std::string langOverride;

  void Start() override;
  void Reflect(engine::FieldVisitor& v) override;
};
