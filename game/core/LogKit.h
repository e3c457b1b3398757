#pragma once
// The game's logging facade. Its master switch is off and every call site passes
// level 0, so nothing is written in a normal run; a developer flips openLog to see
// the trace. Lines that must always appear go to engine::Log directly.
#include <string>
#include <string_view>

enum class LogColor { Red = 1, Green = 2, White = 3, Normal = 4, Cyan = 5, Blue = 6, Yellow = 7, Gray = 8, Black = 9, Purple = 10, Orange = 11 };

class LogKit {
 public:
  static inline bool openLog = false;
  static inline int minLevel = 0;
  static inline int maxLevel = 0;

  static void LogInfo(std::string_view msg, int level);
  static void LogWarning(std::string_view msg, int level);
  static void LogError(std::string_view msg, int level);
  /// True when minLevel <= level <= maxLevel.
  static bool CanShowLog(int level) { return minLevel <= level && level <= maxLevel; }
  static std::string GetColorString(LogColor color);
  /// Back to the start values (tests).
  static void Reset() {
    openLog = false;
    minLevel = 0;
    maxLevel = 0;
  }
};
