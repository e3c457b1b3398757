#pragma once
// The results scene's controller: when it starts it shows the results panel and dresses
// the podium's bean in the worn skin (read once; later skin changes are not followed).
#include <string>

#include "engine/scene/Component.h"

namespace Quillmarch {

class SummarySceneController final : public engine::Component {
 public:
  void Start() override;

  /// Puts skin `uuid`'s material ("ModelSkinMat/" + its ResName) on the "Body" and "Ears"
  /// renderers among this object's descendants. An unknown skin or a missing material
  /// leaves the bean as it is, with a warning.
  void UpdateModel(const std::string& uuid);
};

}  // namespace Quillmarch
