#pragma once
// The player's settings, persisted in the settings store, one key each. The two sound
// switches keep their old keys and meaning (0 off, anything else on); the volumes beside
// them are separate keys, so a switch turned off and on again comes back at the volume
// the player chose. Values read from the store are brought into range (a bad one reads as
// the default); each change is written at once.
#include "engine/arch/Architecture.h"
#include "engine/arch/Bindable.h"

namespace Quillmarch {

class ConfigModel final : public engine::IModel {
 public:
  /// Music switch: 0 off, anything else on. Stored under "bgmVolume".
  engine::Bindable<float> bgmVolume{1.0f};
  /// Effects switch: 0 off, anything else on. Stored under "seVolume".
  engine::Bindable<float> seVolume{1.0f};
  /// Music volume while the switch is on, 0..1. Stored under "musicLevel".
  engine::Bindable<float> musicLevel{1.0f};
  /// Effects volume while the switch is on, 0..1. Stored under "effectsLevel".
  engine::Bindable<float> effectsLevel{1.0f};

  /// 0 windowed, 1 fullscreen, 2 borderless. Stored under "windowMode".
  engine::Bindable<int> windowMode{0};
  /// The 3D view's pixels per window pixel, 0.5..1 in steps of 0.05. "renderScale".
  engine::Bindable<float> renderScale{1.0f};
  /// 1 on, 0 off. "vsync".
  engine::Bindable<int> vsync{1};
  /// Frames per second at most: 30, 60, 120, or 0 for no cap. "frameCap".
  engine::Bindable<int> frameCap{0};

  /// The follow camera's turn rate as a multiple of the level's, 0.25..3. "cameraSensitivity".
  engine::Bindable<float> cameraSensitivity{1.0f};
  /// 1: pushing the view up tilts the camera down. "invertY".
  engine::Bindable<int> invertY{0};
  /// 1: no camera sweeps and no bouncing pop-ups (the camera cuts, panels appear at once).
  /// "reducedMotion".
  engine::Bindable<int> reducedMotion{0};
  /// The UI's size, 1..1.5 in steps of 0.05. "uiScale".
  engine::Bindable<float> uiScale{1.0f};

  /// The frame caps offered, in the order the settings screen shows them.
  static constexpr int kFrameCaps[] = {30, 60, 120, 0};

  ~ConfigModel() override;
  void Init() override;
  /// Multiplier and sign for the view's vertical axis from the camera settings.
  float CameraYawFactor() const { return cameraSensitivity.Value(); }
  float CameraPitchFactor() const { return cameraSensitivity.Value() * (invertY.Value() ? -1.0f : 1.0f); }
  /// Volume the music plays at: the switch times the level.
  float MusicVolume() const { return bgmVolume.Value() == 0.0f ? 0.0f : musicLevel.Value(); }
  float EffectsVolume() const { return seVolume.Value() == 0.0f ? 0.0f : effectsLevel.Value(); }
};

}  // namespace Quillmarch
