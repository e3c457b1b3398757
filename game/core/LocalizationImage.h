#pragma once
// Keeps an image's picture in the current language: the Chinese or the English one,
// chosen when the component starts and again whenever the language changes.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
}

class LocalizationImage final : public engine::Component {
 public:
  /// The language last applied (not a table key).
  std::string key;
  /// Picture for Chinese, a sprite path (set with the scene).
  std::string zh;
  /// Picture for English, a sprite path (set with the scene).
  std::string en;

  void Awake() override;
  void Start() override;
  void Update() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  void Apply();
  engine::Ref<engine::Image> m_Image;
};
