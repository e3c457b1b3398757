#include "engine/io/JsonFile.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace engine {

namespace {
int LineOfOffset(const std::string& text, size_t offset) {
  int line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i)
    if (text[i] == '\n') ++line;
  return line;
}
}  // namespace

nlohmann::json ParseJsonText(const std::string& text, const std::string& displayName) {
  using nlohmann::json;
  // The callback sees every opened object and array with its depth; refusing there stops
  // the parse before a deep value exists.
  json::parser_callback_t limitDepth = [&](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) && depth >= kMaxJsonDepth)
      throw JsonFileError(fmt::format("{}: nested deeper than {} levels of objects and lists", displayName, kMaxJsonDepth));
    return true;
  };
  try {
    return json::parse(text, limitDepth, true, true);
  } catch (const json::parse_error& e) {
    throw JsonFileError(fmt::format("{}: line {}: malformed JSON ({})", displayName, LineOfOffset(text, e.byte > 0 ? e.byte - 1 : 0), e.what()));
  } catch (const json::exception& e) {
    // A number too large for a double ("1e400") ends the parse with an out_of_range error.
    throw JsonFileError(fmt::format("{}: unusable JSON ({})", displayName, e.what()));
  }
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw JsonFileError(fmt::format("{}: cannot be read", displayName));
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) throw JsonFileError(fmt::format("{}: the file is empty", displayName));
  return ParseJsonText(text, displayName);
}

std::string JsonShown(const nlohmann::json& value, size_t limit) {
  std::string shown = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (shown.size() > limit) shown = shown.substr(0, limit > 3 ? limit - 3 : 0) + "...";
  return shown;
}

}  // namespace engine
