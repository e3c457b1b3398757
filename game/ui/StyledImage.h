#pragma once
// An image described in a scene or template file. The engine's Image cannot be read
// from a file yet: its image-kind field is serialised as "type", the key that names the
// component itself, so every file that lists an Image fails to load. This component
// carries the same look under other names and gives its object an Image with it when it
// wakes. List it before the components that look for the Image (buttons, localized
// pictures); drop it once Image reads from files.
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace Quillmarch::UI {

class StyledImage final : public engine::Component {
 public:
  std::string sprite;
  engine::Color color = engine::Color::White();
  bool raycastTarget = true;
  /// ImageShape: 0 rectangle, 1 rounded rectangle, 2 ellipse, 3 star.
  int shape = 0;
  float cornerRadius = 0.0f;
  float outlineWidth = 0.0f;
  engine::Color outlineColor = engine::Color::Black();
  bool useGradient = false;
  engine::Color gradientTop = engine::Color::White();
  engine::Color gradientBottom = engine::Color::White();
  engine::Vector2 shadowOffset;
  engine::Color shadowColor{0, 0, 0, 0.25f};
  bool preserveAspect = false;

  void Awake() override;
  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Quillmarch::UI
