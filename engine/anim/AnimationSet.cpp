/*
 * Builds animation sets from JSON text and computes the value of their channels at a given time.
 * Loading goes through a cache keyed by path; on a miss the text is parsed, with parameter and
 * target names replaced by indices into lists held in the set. Callers share the resulting
 * read-only set. Bad input is reported as a std::runtime_error that names the source.
 */
#include "engine/anim/AnimationSet.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include <fmt/core.h>

#include "engine/core/ResetHook.h"
#include "engine/io/Resources.h"
#include "engine/math/Mathf.h"
#include "nlohmann/json.hpp"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<const AnimationSet>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AnimationSet>> cache;
  return cache;
}

const ResetHook g_Reset([] { AnimationSet::ClearCache(); });

// Appends a name on first sight and returns the existing index afterwards, so layers naming the
// same parameter share one slot. With an empty list, "run", "jump", "run" give 0, 1, 0. Entries
// are never reordered, which keeps indices already handed out valid.
int IndexOf(std::vector<std::string>& list, const std::string& name) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  list.push_back(name);
  return static_cast<int>(list.size() - 1);
}

AnimationChannel::Property ParseProperty(const std::string& s, const std::string& where) {
  using P = AnimationChannel::Property;
  static const std::map<std::string, P> names = {
      {"position.x", P::PositionX}, {"position.y", P::PositionY}, {"position.z", P::PositionZ}, {"rotation.x", P::RotationX},
      {"rotation.y", P::RotationY}, {"rotation.z", P::RotationZ}, {"scale.x", P::ScaleX},       {"scale.y", P::ScaleY},
      {"scale.z", P::ScaleZ},       {"squash", P::Squash},         {"active", P::Active}};
  auto it = names.find(s);
  if (it == names.end()) throw std::runtime_error(fmt::format("{}: unknown property \"{}\"", where, s));
  return it->second;
}

AnimationChannel::Wave ParseWave(const std::string& s, const std::string& where) {
  using W = AnimationChannel::Wave;
  static const std::map<std::string, W> names = {{"constant", W::Constant}, {"sine", W::Sine},   {"bounce", W::Bounce},
                                                 {"spin", W::Spin},         {"pulse", W::Pulse}, {"decay", W::Decay}};
  auto it = names.find(s);
  if (it == names.end()) throw std::runtime_error(fmt::format("{}: unknown wave \"{}\"", where, s));
  return it->second;
}

}  // namespace

// The repeating waves follow t, while Pulse and Decay shape themselves by u, clamped to 0..1.
// Phase counts in cycles and affects Sine and Bounce only.
float AnimationChannel::Value(float t, float u) const {
  constexpr float kTau = 2.0f * Mathf::PI;
  switch (wave) {
    case Wave::Constant: return amplitude + offset;
    case Wave::Sine: return amplitude * std::sin(kTau * (frequency * t + phase)) + offset;
    // The absolute value folds each half turn upward, hence PI rather than kTau: at frequency 2 a
    // hop lasts 0.5 of t.
    case Wave::Bounce: return amplitude * std::fabs(std::sin(Mathf::PI * (frequency * t + phase))) + offset;
    // The wrap comes before the offset: amplitude 90 at t 5 gives 450, wrapped to 90, and then the
    // offset is added.
    case Wave::Spin: return std::fmod(amplitude * t, 360.0f) + offset;
    case Wave::Pulse: return amplitude * std::sin(Mathf::PI * std::clamp(u, 0.0f, 1.0f)) + offset;
    case Wave::Decay: {
      // The squared falloff reaches zero at u 1, so the channel settles on its offset; at u 0.5 a
      // quarter of the swing is left.
      float k = 1.0f - std::clamp(u, 0.0f, 1.0f);
      return amplitude * k * k * std::cos(kTau * frequency * t) + offset;
    }
  }
  return offset;
}

std::shared_ptr<const AnimationSet> AnimationSet::Parse(const std::string& text, const std::string& where) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(fmt::format("{}: {}", where, e.what()));
  }
  auto set = std::make_shared<AnimationSet>();
  // Missing required keys and wrong types throw JSON exceptions, which are rethrown with the
  // source name. The runtime_errors thrown inside already carry it and pass this catch untouched.
  try {
    set->blendTime = j.value("blendTime", 0.12f);
    for (const auto& lj : j.at("layers")) {
      AnimationLayer layer;
      layer.name = lj.value("name", "");
      std::string here = fmt::format("{}: layer \"{}\"", where, layer.name);
      for (const auto& p : lj.value("when", nlohmann::json::array())) layer.when.push_back(IndexOf(set->parameters, p.get<std::string>()));
      for (const auto& p : lj.value("unless", nlohmann::json::array())) layer.unless.push_back(IndexOf(set->parameters, p.get<std::string>()));
      if (lj.contains("trigger")) layer.trigger = IndexOf(set->parameters, lj.at("trigger").get<std::string>());
      layer.duration = lj.value("duration", 0.3f);
      if (layer.trigger >= 0 && layer.duration <= 0) throw std::runtime_error(here + ": a one-shot needs a duration above 0");
      for (const auto& cj : lj.at("channels")) {
        AnimationChannel c;
        c.target = IndexOf(set->targets, cj.value("target", ""));
        // Property is the one required key of a channel; with nothing else given, the result is a
        // sine of amplitude 0, a steady 0.
        c.property = ParseProperty(cj.at("property").get<std::string>(), here);
        c.wave = ParseWave(cj.value("wave", "sine"), here);
        c.amplitude = cj.value("amplitude", 0.0f);
        c.frequency = cj.value("frequency", 1.0f);
        c.phase = cj.value("phase", 0.0f);
        c.offset = cj.value("offset", 0.0f);
        layer.channels.push_back(c);
      }
      set->layers.push_back(std::move(layer));
    }
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(fmt::format("{}: {}", where, e.what()));
  }
  return set;
}

std::shared_ptr<const AnimationSet> AnimationSet::Load(const std::string& path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto text = Resources::LoadText(path);
  if (!text) throw std::runtime_error(fmt::format("animation set \"{}\" is missing", path));
  // A parse failure throws before the insertion, so a broken set is not cached and the next call
  // reads the text again.
  auto set = Parse(*text, path);
  cache.emplace(path, set);
  return set;
}

// Drops just the cache's own references; a set still held elsewhere stays alive, and a later Load
// of its path builds a separate one.
void AnimationSet::ClearCache() { Cache().clear(); }

}  // namespace engine
