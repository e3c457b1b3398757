#pragma once
// Keeps a label's text in the current language: set when the component starts and again
// in any frame in which it differs, so a language switch shows on every label at once.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

class LocalizationText final : public engine::Component {
 public:
  /// Key of the text table (set with the scene).
  std::string key = " ";

  void Awake() override;
  void Start() override;
  void Update() override;
  void Reflect(engine::FieldVisitor& v) override { v("key", key); }

 private:
  void Apply();
  engine::Ref<engine::Text> m_Text;
};
