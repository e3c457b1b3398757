/*
 * Turns material paths, colour texts and JSON objects into shared, read-only materials. Resolve
 * sends its text to FromHex or Load, and both look in one mutex-guarded cache before building
 * anything. The JSON readers report a bad field by throwing through Fail; Load catches that, logs
 * it and returns null, while direct callers of FromJson get the exception.
 */
#include "engine/render/Material.h"

#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

#include "nlohmann/json.hpp"

#include "engine/core/ResetHook.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/TextureLoader.h"
#include "engine/scene/SceneLoader.h"

namespace engine {

using nlohmann::json;

namespace {
std::mutex g_Mutex;
// File paths and colour texts share this map as keys. Callers hold g_Mutex while they use the
// returned reference; std::less<> allows lookup by string_view without building a string.
std::map<std::string, MaterialPtr, std::less<>>& Cache() {
  static std::map<std::string, MaterialPtr, std::less<>> cache;
  return cache;
}
const ResetHook g_Reset([] { Material::ClearCache(); });

// Leaves `out` untouched on failure. "#ff5a5f80" gives rgb 0xff5a5f and alpha 128/255, about 0.5;
// with six digits alpha is 1.
bool ParseHex(std::string_view s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Every digit is checked first because std::stoul would accept a sign or leading space and stop
  // quietly at a bad character.
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  uint32_t rgb = static_cast<uint32_t>(std::stoul(std::string(s.substr(1, 6)), nullptr, 16));
  float a = s.size() == 9 ? static_cast<float>(std::stoul(std::string(s.substr(7, 2)), nullptr, 16)) / 255.0f : 1.0f;
  out = Color::Hex(rgb, a);
  return true;
}

[[noreturn]] void Fail(const std::string& where, const char* field, const char* expected, const json& got) {
  throw std::invalid_argument(fmt::format("{}: field \"{}\": expected {}, found {}", where, field, expected, got.dump()));
}

float ReadNumber(const json& j, const std::string& where, const char* field) {
  if (!j.is_number()) Fail(where, field, "a number", j);
  const double d = j.get<double>();
  // The range is checked on the double, before narrowing to float.
  if (!std::isfinite(d) || std::fabs(d) > 1e6) Fail(where, field, "a finite number of at most 1e6", j);
  return static_cast<float>(d);
}

Color ReadColor(const json& j, const std::string& where, const char* field) {
  Color c;
  if (j.is_string() && ParseHex(j.get<std::string>(), c)) return c;
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1, so a three-number array is opaque. Components are not clamped to 0..1.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      // Tested before ReadNumber so that the message shows the whole array and not just the bad
      // entry.
      if (!j[i].is_number()) Fail(where, field, "a colour \"#rrggbb\" or 3-4 numbers", j);
      v[i] = ReadNumber(j[i], where, field);
    }
    return {v[0], v[1], v[2], v[3]};
  }
  Fail(where, field, "a colour \"#rrggbb\" or 3-4 numbers", j);
}

}  // namespace

Material Material::FromJson(const json& j, const std::string& where) {
  if (!j.is_object()) throw std::invalid_argument(where + ": a material must be a JSON object");
  Material m;
  for (auto& [key, value] : j.items()) {
    if (key == "color") {
      m.color = ReadColor(value, where, "color");
    } else if (key == "mode") {
      std::string mode = value.is_string() ? value.get<std::string>() : "";
      if (mode == "lit") m.mode = MaterialMode::Lit;
      else if (mode == "unlit") m.mode = MaterialMode::Unlit;
      else if (mode == "transparent") m.mode = MaterialMode::Transparent;
      else Fail(where, "mode", "\"lit\", \"unlit\" or \"transparent\"", value);
    } else if (key == "texture") {
      if (!value.is_string()) Fail(where, "texture", "a picture path", value);
      m.texture = TextureLoader::Load(value.get<std::string>());  // warns itself, naming the picture
      // A picture that cannot be loaded does not reject the material; the fallback texture takes
      // its place.
      if (!m.texture) m.texture = TextureLoader::Fallback();
    } else if (key == "gloss") {
      m.gloss = ReadNumber(value, where, "gloss");
    } else if (key == "stripes") {
      if (!value.is_object()) Fail(where, "stripes", "an object", value);
      m.stripes = true;
      if (value.contains("color")) m.stripeColor = ReadColor(value["color"], where, "stripes.color");
      if (value.contains("width")) m.stripeWidth = ReadNumber(value["width"], where, "stripes.width");
      if (m.stripeWidth <= 0) Fail(where, "stripes.width", "a positive number", value["width"]);
      if (value.contains("direction")) {
        auto& d = value["direction"];
        if (!d.is_array() || d.size() != 3 || !d[0].is_number() || !d[1].is_number() || !d[2].is_number())
          Fail(where, "stripes.direction", "three numbers", d);
        m.stripeDirection = Vector3(ReadNumber(d[0], where, "stripes.direction"), ReadNumber(d[1], where, "stripes.direction"),
                                    ReadNumber(d[2], where, "stripes.direction"));
      }
      // The limit is on the squared length, so directions shorter than 1e-4 are refused before the
      // division in normalizing.
      if (m.stripeDirection.SqrMagnitude() < 1e-8f) Fail(where, "stripes.direction", "a non-zero direction", value["direction"]);
      // Also runs when "direction" is absent: the default (1, 1, 0) becomes about (0.707, 0.707,
      // 0).
      m.stripeDirection = m.stripeDirection.Normalized();
    } else if (key == "name" || key == "note") {
      // free text for authors
    } else {
      Log::Warning(fmt::format("{}: unknown field \"{}\" ignored", where, key));
    }
  }
  return m;
}

MaterialPtr Material::Load(std::string_view path) {
  auto file = Resources::Resolve(path, {".json"});
  if (!file) {
    Log::Warning(fmt::format("material \"{}\" not found under the resource root ({}.json)", path, path));
    return nullptr;
  }
  // Keyed by the resolved file, so different spellings that resolve to the same path text share
  // one material.
  std::string key = file->string();
  {
    // The lock is dropped before parsing. Two threads may therefore both build the same material;
    // the later store replaces the earlier one, whose holders keep their own copy alive.
    std::lock_guard lock(g_Mutex);
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  }
  std::string display = std::string(path) + ".json";
  try {
    json j = SceneLoader::ParseFile(*file, display);
    auto m = std::make_shared<Material>(FromJson(j, display));
    m->name = std::string(path);
    std::lock_guard lock(g_Mutex);
    Cache()[key] = m;
    return m;
  } catch (const std::exception& e) {
    // Nothing is cached on failure, so the next Load of this path reads the file again.
    Log::Warning(fmt::format("material not loaded: {}", e.what()));
    return nullptr;
  }
}

MaterialPtr Material::FromHex(std::string_view hex) {
  {
    std::lock_guard lock(g_Mutex);
    if (auto it = Cache().find(hex); it != Cache().end()) return it->second;
  }
  Color c;
  if (!ParseHex(hex, c)) {
    Log::Warning(fmt::format("\"{}\" is neither a material path nor a colour \"#rrggbb\"", hex));
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  m->name = std::string(hex);
  m->color = c;
  // Only this route derives the mode from alpha; in a JSON material a translucent colour stays lit
  // unless "mode" says otherwise.
  if (c.a < 1.0f) m->mode = MaterialMode::Transparent;
  std::lock_guard lock(g_Mutex);
  // The key is the text as written, so "#FF0000" and "#ff0000" are two entries.
  Cache()[std::string(hex)] = m;
  return m;
}

MaterialPtr Material::Resolve(std::string_view pathOrColor) {
  if (!pathOrColor.empty() && pathOrColor[0] == '#') return FromHex(pathOrColor);
  return Load(pathOrColor);
}

// Drops only the cache's references: materials still held elsewhere stay valid, but a later Load
// builds a new object.
void Material::ClearCache() {
  std::lock_guard lock(g_Mutex);
  Cache().clear();
}

}  // namespace engine
