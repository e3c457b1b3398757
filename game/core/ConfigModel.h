#pragma once
// The two sound switches, persisted. The menus only ever set 0 or 1; any value other
// than 0 counts as on.
#include "engine/arch/Architecture.h"
#include "engine/arch/Bindable.h"

namespace Quillmarch {

class ConfigModel final : public engine::IModel {
 public:
  /// Music switch: 0 off, anything else on. Stored under "bgmVolume".
  engine::Bindable<float> bgmVolume{1.0f};
  /// Effects switch: 0 off, anything else on. Stored under "seVolume".
  engine::Bindable<float> seVolume{1.0f};

  void Init() override;
};

}  // namespace Quillmarch
