#pragma once
// What the fall monitor calls on a character that dropped out of the level.

namespace Quillmarch::Character {

class IResurrection {
 public:
  virtual ~IResurrection() = default;
  /// The character fell below the fall line and must be brought back (or offered a revival).
  virtual void Resurrect() = 0;
};

}  // namespace Quillmarch::Character
