#pragma once
// One card of the map-mode list: a preview picture, the mode's name and a button that
// starts a match with the card's game list (its web list in a browser build). The lists,
// picture and text are set in the panel's template.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Quillmarch::UI {

class MapModeItem final : public engine::Component {
 public:
  /// Game names (the catalogue's GameName) of the match.
  std::vector<std::string> gameNames;
  /// The same match in a browser build.
  std::vector<std::string> webglGameName;

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

  /// The list the card starts on this platform.
  const std::vector<std::string>& Queue() const;
  engine::Button* AgreeBtn() const { return m_AgreeBtn.Get(); }

 private:
  engine::Ref<engine::Image> m_PreviewImg;
  engine::Ref<engine::Text> m_ModeText;
  engine::Ref<engine::Button> m_AgreeBtn;
};

}  // namespace Quillmarch::UI
