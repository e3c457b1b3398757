#pragma once
// A caption line near the bottom of the screen for what the game says with sound alone:
// the countdown's "3, 2, 1, go", qualifying or being eliminated, a revival offer. Players
// who play muted or cannot hear it read it here. One for the run, kept across scene
// loads; a new cue replaces the one showing.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace Quillmarch::UI {

class CueLine final : public engine::Component {
 public:
  static constexpr const char* kTemplate = "UI/CueLine";
  static constexpr float kSeconds = 1.6f;  // of real time: the countdown runs while paused

  /// Shows the text table's `key` in the current language (`fallback` when it is missing),
  /// making the line on first use. Safe without a scene. The text is looked up when the line
  /// next updates, so a cue costs the caller no table lookup.
  static void Show(const std::string& key, const std::string& fallback);
  /// The line's current text, empty when hidden (tests).
  static std::string Showing();

  engine::Ref<engine::GameObject> strip;
  engine::Ref<engine::Text> label;

  void Update() override;
  void OnDestroy() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  void ApplyText();

  double m_HideAt = 0.0;
  std::string m_Key, m_Fallback;
  bool m_TextPending = false;
};

}  // namespace Quillmarch::UI
