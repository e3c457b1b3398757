#include "game/core/LocalizationManager.h"

#include <memory>
#include <vector>

#include "engine/core/ResetHook.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/SettingsStore.h"
#include "game/services/Constant.h"

namespace {

std::unique_ptr<LocalizationManager>& Slot() {
  static std::unique_ptr<LocalizationManager> instance;
  return instance;
}

const engine::ResetHook g_Reset([] { LocalizationManager::Reset(); });

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == sep) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

std::string LineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

LocalizationManager& LocalizationManager::GetInstance() {
  auto& slot = Slot();
  if (!slot) {
    slot.reset(new LocalizationManager());
    // Without a settings store (tools, engine tests) the labels are Chinese and nothing is stored.
    if (!engine::SettingsStore::HasCurrent()) return *slot;
    auto& store = engine::SettingsStore::Current();
    if (!store.HasKey("lang")) {
      // Without a bridge in the scene the channel is unknown: treat it as a home channel.
      const std::string channel = Constant::instance ? Constant::instance->getChannel() : "";
      store.SetString("lang", channel == "overseas" ? english : chinese);
    }
    slot->language = store.GetString("lang", chinese);
  }
  return *slot;
}

bool LocalizationManager::PlayerHasChosen() {
  return engine::SettingsStore::HasCurrent() && engine::SettingsStore::Current().GetInt(kChosenKey, 0) == 1;
}

void LocalizationManager::Reset() { Slot().reset(); }

LocalizationManager* LocalizationManager::Existing() { return Slot().get(); }

LocalizationManager::LocalizationManager() {
  static uint64_t made = 0;
  m_Serial = ++made;
  LoadTable();
}

void LocalizationManager::setLang(const std::string& lan) {
  language = lan;
  if (!engine::SettingsStore::HasCurrent()) return;
  engine::SettingsStore::Current().SetString("lang", lan);
  engine::SettingsStore::Current().SetInt(kChosenKey, 1);
}

std::optional<std::string> LocalizationManager::GetValue(const std::string& key) const {
  const std::string* text = Lookup(key);
  if (!text) return std::nullopt;
  return *text;
}

const std::string* LocalizationManager::Lookup(const std::string& key) const {
  const auto& dic = CurrentTable();
  auto it = dic.find(key);
  return it == dic.end() ? nullptr : &it->second;
}

void LocalizationManager::LoadTable() {
  language = chinese;
  auto text = engine::Resources::LoadText(kTable);
  if (!text) {
    engine::Log::Warning(std::string(kTable) + ": the text table was not found; labels stay empty");
    return;
  }
  auto lines = Split(*text, '\n');
  for (size_t i = 0; i < lines.size(); ++i) {
    auto fields = Split(lines[i], '=');
    // An empty line (the last one, after the final line feed) is no entry; a short one is
    // a fault of the table, named so it can be fixed.
    if (fields.size() < 3) {
      if (!lines[i].empty() && lines[i] != "\r")
        engine::Log::Warning(std::string(kTable) + ", line " + std::to_string(i + 1) +
                             ": expected key=Chinese=English, the line is skipped");
      continue;
    }
    if (dic1.count(fields[0])) {
      engine::Log::Warning(std::string(kTable) + ", line " + std::to_string(i + 1) + ": the key \"" + fields[0] +
                           "\" is repeated; the first entry is kept");
      continue;
    }
    // A text of several lines writes its breaks as "\n" (a table line is one line).
    dic1[fields[0]] = LineBreaks(fields[1]);
    dic2[fields[0]] = LineBreaks(fields[2]);
  }
}
