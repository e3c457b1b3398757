#pragma once
// How a force or torque handed to a Rigidbody is applied.

namespace engine {

enum class ForceMode {
  Force,           ///< newtons, spread over the next fixed step (mass-dependent)
  Acceleration,    ///< m/s^2 over the next fixed step (ignores mass)
  Impulse,         ///< N*s, applied at once (mass-dependent)
  VelocityChange,  ///< m/s, applied at once (ignores mass)
};

}  // namespace engine
