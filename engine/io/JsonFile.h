#pragma once
// Reading JSON files the player or an author may have broken. Every reader of a JSON
// file goes through here, so that a malformed, overflowing or absurdly nested file gives
// one kind of message: the file, the line and what is wrong.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "nlohmann/json.hpp"

namespace engine {

class JsonFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Deeper nesting than this is refused while parsing: nothing we read nests past a few
/// dozen levels, and every walk over a parsed value (dump, copy, build) recurses.
inline constexpr int kMaxJsonDepth = 256;

/// Parses `text` (comments allowed); throws JsonFileError starting with `displayName`.
nlohmann::json ParseJsonText(const std::string& text, const std::string& displayName);
/// Reads and parses a file; throws JsonFileError naming `displayName` (and the line).
nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName);

/// A value shown in a message, cut to `limit` characters (never recursing deeply: the
/// value comes from ParseJsonText, so its depth is bounded).
std::string JsonShown(const nlohmann::json& value, size_t limit = 60);

}  // namespace engine
