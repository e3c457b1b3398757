#pragma once
// A store-specific button (privacy, customer service, more games, exit, age rating,
// language, rewarded video) that shows or hides itself by the distribution channel the SDK
// bridge reports, once, when it starts, and forwards its click to the bridge.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/services/BTN.h"

namespace engine {
class Button;
}

class ButtonMgr final : public engine::Component {
 public:
  /// Which store button this is (set with the scene, by number).
  BTN name = BTN::EXIT;

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;

  void exit();
  void clickYS();
  void more();
  /// Requests a rewarded video whose reward only writes a log line.
  void clickReward();
  /// Switches the stored language between "zh" and "en" and applies it.
  void changeLang();

 private:
  void Forward();
  void ShowAgeMark();

  engine::Ref<engine::Button> btn;
};
