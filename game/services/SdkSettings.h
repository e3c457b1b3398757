#pragma once
// Release settings of the SDK bridge: the command line and the config file may set any
// of them; what neither sets keeps the value the scene (or the code) gives.
#include <filesystem>
#include <optional>
#include <string>

struct SdkSettings {
  std::optional<bool> isTest;
  std::optional<int> nStatus;
  std::optional<bool> bAdProj;
  std::optional<bool> bReward;
  std::optional<int> nPlan;
  std::optional<std::string> sChannel;
  std::optional<int> nAge;
  /// The customer-service contact shown by the service dialog.
  std::string serviceContact = "service@quillmarch.games";

  /// Reads a JSON config file ({"sdk": {"isTest": false, "sChannel": "oppo", ...}});
  /// throws std::runtime_error naming the file and key on a malformed file.
  void LoadFile(const std::filesystem::path& file);

  static SdkSettings& Current() {
    static SdkSettings s;
    return s;
  }
  static void Reset() { Current() = SdkSettings(); }
};
