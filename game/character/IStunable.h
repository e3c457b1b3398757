#pragma once
// What a hazard calls to stun a character. Global namespace, like IDamageable.

class IStunable {
 public:
  virtual ~IStunable() = default;
  /// A hazard asks for a stun of `time` seconds (game time); each implementer decides what it honours.
  virtual void StunTaking(float time) = 0;
};
