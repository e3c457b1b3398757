#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// Receives each logged message without its "[level] " prefix. The view is valid only
/// during the call.
using LogSink = std::function<void(LogLevel level, std::string_view message)>;

/// Process-wide log. Every line goes to stderr (unless QM_QUIET_LOG is set), to the log
/// file once one is open (there with a UTC timestamp in front), and to every sink. Safe
/// to call from any thread.
class Log {
public:
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  // The formatting overloads need at least one argument so that a plain string always
  // takes the overload above, braces and all.
  template <typename First, typename... Rest>
  static void Info(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    Write(LogLevel::Info, fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...));
  }
  template <typename First, typename... Rest>
  static void Warning(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    Write(LogLevel::Warning, fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...));
  }
  template <typename First, typename... Rest>
  static void Error(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    Write(LogLevel::Error, fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...));
  }

  static void Write(LogLevel level, std::string_view message);
  /// Now in UTC as "2026-01-31T12:00:00.250Z", the form each line of the file starts with.
  static std::string Timestamp();

  /// Appends every following line to the file at path (parent folders are created), each
  /// flushed as it is written so a crash loses nothing. Replaces a file opened before.
  /// Returns false, with a warning naming the file, if it cannot be opened.
  static bool OpenFile(const std::filesystem::path& path);
  static void CloseFile();

  /// Returns an id for RemoveSink. A line logged from inside a sink reaches stderr and
  /// the file but no sink, so a sink that logs cannot recurse.
  static int AddSink(LogSink sink);
  /// Safe to call from inside a sink, including for the sink being called.
  static void RemoveSink(int id);

  /// Closes the file and drops every sink; for tests and shutdown.
  static void Reset();

  /// "info", "warning" or "error": the tag each line starts with, in brackets.
  static std::string_view LevelName(LogLevel level);
};

}  // namespace engine
