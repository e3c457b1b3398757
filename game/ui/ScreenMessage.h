#pragma once
// A banner across the top of the screen for things the player must know that no panel
// shows: progress that could not be saved, a level that could not be loaded. One for the
// run, kept across scene loads; a new message replaces the one showing.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace Quillmarch::UI {

class ScreenMessage final : public engine::Component {
 public:
  static constexpr const char* kTemplate = "UI/ScreenMessage";
  static constexpr float kSeconds = 6.0f;  // of real time: a paused game still shows it

  /// Shows `text` for kSeconds, making the banner on first use. Safe without a scene.
  static void Show(const std::string& text);
  /// The text of the text table's `key` in the current language, or `key` when missing.
  static std::string Text(const std::string& key);
  /// The banner's current text, empty when hidden (tests).
  static std::string Showing();

  engine::Ref<engine::GameObject> banner;
  engine::Ref<engine::Text> label;

  void Update() override;
  void OnDestroy() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  double m_HideAt = 0.0;
};

}  // namespace Quillmarch::UI
