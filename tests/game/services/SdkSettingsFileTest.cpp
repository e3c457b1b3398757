// The config file's SDK settings: a value of the wrong kind or out of range names the
// file, the object and the field instead of ending the run in the JSON library.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/services/SdkSettings.h"
#include "support/Fixtures.h"

namespace {

TEST(SdkSettingsFileTest, BadValuesNameTheFileObjectAndField) {
  struct Case {
    const char* fixture;
    std::vector<std::string> parts;
  };
  for (const Case& c : {Case{"config/HugeAge.json", {"config/HugeAge.json", "1e400"}},
                        Case{"config/TextAge.json", {"config/TextAge.json", "object \"sdk\" field \"nAge\"", "a whole number", "\"eighteen\""}}}) {
    SCOPED_TRACE(c.fixture);
    SdkSettings settings;
    std::string message;
    try {
      settings.LoadFile(qmtest::FixturePath(c.fixture));
    } catch (const std::runtime_error& e) {
      message = e.what();
    }
    ASSERT_FALSE(message.empty()) << "loaded";
    for (auto& p : c.parts) EXPECT_NE(message.find(p), std::string::npos) << message;
    EXPECT_FALSE(settings.nAge.has_value());
  }
}

}  // namespace
