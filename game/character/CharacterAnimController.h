#pragma once
// The model side of a character's animation: boolean parameters set by the movement
// states, forwarded to the engine Animator on the same object (which plays the clips of
// its animation set on the model's "Body" and "Ears").
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
}

namespace Quillmarch::Character {

class CharacterAnimController final : public engine::Component {
 public:
  engine::Ref<engine::Animator> m_Anim;

  /// Sets the named parameter; an empty name or a missing animator is ignored.
  void SetBool(std::string_view animName, bool value);
  bool GetBool(std::string_view animName) const;
  void Awake() override;
};

/// The bots' animation side: the animators on the children "Body" and "Ears" get the same
/// parameters.
class Old_CharacterAnimController final : public engine::Component {
 public:
  engine::Ref<engine::Animator> bodyAnim;
  engine::Ref<engine::Animator> earsAnim;

  void SetBool(std::string_view animName, bool value);
  bool GetBool(std::string_view animName) const;
  void Awake() override;
};

}  // namespace Quillmarch::Character
