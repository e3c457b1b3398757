#pragma once

namespace Quillmarch {

/// The threshold rule of a game. Only LessOrEqual (eliminates at the threshold) and
/// MoreOrEqual (qualifies at the threshold) act; the others are read and kept.
enum class GameTriggerType { Less = 0, LessOrEqual = 1, More = 2, MoreOrEqual = 3, Equal = 4 };

}  // namespace Quillmarch
