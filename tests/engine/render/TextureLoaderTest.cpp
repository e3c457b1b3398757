#include "engine/render/TextureLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/io/LogCapture.h"
#include "engine/ui/SpriteCache.h"
#include "support/Fixtures.h"

namespace engine {
namespace {

// Broken pictures are refused by both decoders (the texture loader reads files, the UI's
// sprites read bytes) with the reason, never decoded into nonsense.
TEST(TextureLoaderTest, BrokenPicturesAreRefusedWithTheReason) {
  struct Case {
    const char* Fixture;
    const char* Why;
  };
  // EmptyImageData.png was found by fuzzing: an empty image data chunk before the first
  // full one made the decoder copy to a null pointer.
  const Case cases[] = {{"pictures/EmptyImageData.png", "an empty image data chunk (IDAT) comes before the image data"},
                        {"pictures/Truncated.png", "cannot be read"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Fixture);
    LogCapture log;
    EXPECT_EQ(TextureLoader::LoadFile(qmtest::FixturePath(c.Fixture)), nullptr);
    EXPECT_TRUE(log.Contains(c.Why)) << (log.Lines().empty() ? "" : log.Lines().back());
    EXPECT_TRUE(log.Contains(qmtest::FixturePath(c.Fixture).string()));
    const std::string bytes = qmtest::Fixture(c.Fixture);
    std::string error;
    EXPECT_EQ(SpriteCache::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), c.Fixture, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  LogCapture log;
  EXPECT_EQ(TextureLoader::LoadFile(qmtest::FixturePath("pictures/NoSuchPicture.png")), nullptr);
  EXPECT_TRUE(log.Contains("cannot be read"));
}

}  // namespace
}  // namespace engine
