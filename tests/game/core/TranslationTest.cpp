// In English every label a player sees comes from the text table: no Chinese is left on
// the start-up notice or the UI gallery, and switching back shows the Chinese texts.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/core/LocalizationManager.h"
#include "support/GameFixture.h"

namespace {

// True when the UTF-8 text holds a CJK ideograph or CJK punctuation.
bool HasChinese(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    uint32_t cp = c & (len == 4 ? 0x07 : len == 3 ? 0x0F : 0x1F);
    for (int k = 1; k < len && i + static_cast<size_t>(k) < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
    if ((cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF00 && cp <= 0xFFEF)) return true;
    i += static_cast<size_t>(len);
  }
  return false;
}

class TranslationTest : public qmtest::GameTest {};

TEST_F(TranslationTest, EveryLabelOfTheNoticeAndTheGalleryIsInTheChosenLanguage) {
  for (const char* scene : {"health", "UIGallery"}) {
    for (const char* lang : {"en", "zh"}) {
      SCOPED_TRACE(std::string(scene) + " in " + lang);
      LocalizationManager::Reset();
      LocalizationManager::GetInstance().setLang(lang);  // the player's choice, which the notice keeps
      LocalizationManager::Reset();
      Eng().Scenes().LoadSceneAsync(scene);
      Step(3);
      int chinese = 0, labels = 0;
      for (engine::Text* text : engine::FindObjectsOfType<engine::Text>(true)) {
        if (text->GetText().empty()) continue;
        ++labels;
        const bool zh = HasChinese(text->GetText());
        chinese += zh;
        if (std::string(lang) == "en") { EXPECT_FALSE(zh) << text->GetGameObject().Name() << ": " << text->GetText(); }
      }
      EXPECT_GT(labels, 2);
      if (std::string(lang) == "zh") { EXPECT_GT(chinese, 1); }
    }
  }
}

}  // namespace
