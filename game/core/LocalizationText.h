#pragma once
// Keeps a label's text in the current language: set when the component starts and again
// in any frame in which it differs, so a language switch shows on every label at once.
#include <cstdint>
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
  // What the last look-up found, and where: the table is searched again only when the
  // key, the language or the text table changed.
  struct Looked {
    uint64_t serial = 0;
    const void* table = nullptr;
    std::string key;
    const std::string* text = nullptr;
  };
  Looked m_Looked;
};
