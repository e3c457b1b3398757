#pragma once
// The two-language text table "My/lang" and the current language. One instance for
// the run, made on first use; the table never changes, the language only through setLang.
//
// Table format: one entry per "\n"-separated line, "key=Chinese=English"; further
// fields are ignored and nothing is trimmed.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

class LocalizationManager {
 public:
  static constexpr const char* kTable = "My/lang";

  /// The instance. On first use it loads the table, stores "lang" when no language is
  /// stored yet ("en" on the "overseas" channel, "zh" otherwise) and applies the stored one.
  static LocalizationManager& GetInstance();
  /// Forgets the instance (tests).
  static void Reset();

  /// "zh" or "en" in practice.
  std::string language = "zh";
  std::map<std::string, std::string> dic1;  // key -> Chinese
  std::map<std::string, std::string> dic2;  // key -> English

  /// The player's choice (the language button, the settings screen): makes `lan` the
  /// language, stores it under "lang" and marks it chosen ("langChosen"), so that the
  /// channel no longer picks the language at start.
  void setLang(const std::string& lan);
  /// Set once the player has chosen a language; until then the channel picks it.
  static constexpr const char* kChosenKey = "langChosen";
  static bool PlayerHasChosen();
  /// The instance if it was made already, else null (never makes one).
  static LocalizationManager* Existing();
  /// The text of `key` in the current language ("zh": Chinese, anything else: English),
  /// or none when the table has no such key.
  std::optional<std::string> GetValue(const std::string& key) const;
  /// The same lookup without a copy, for labels that check every frame; null when absent.
  const std::string* Lookup(const std::string& key) const;
  /// The table of the current language (a label may keep what it found there while the
  /// instance and this table stay the same).
  const std::map<std::string, std::string>& CurrentTable() const { return language == chinese ? dic1 : dic2; }
  /// Different for every instance made in the run.
  uint64_t Serial() const { return m_Serial; }

 private:
  LocalizationManager();
  void LoadTable();

  static constexpr const char* chinese = "zh";
  static constexpr const char* english = "en";
  uint64_t m_Serial = 0;
};
