// Text: measuring CJK labels, wrapping, and glyphs landing in the shared atlas.
#include <gtest/gtest.h>

#include "engine/render/DrawList2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "UITestSupport.h"

namespace qmtest {
namespace {

class TextTest : public UITest {
 protected:
  engine::Text* Label(const std::string& s, float size, engine::Vector2 box = {600, 100}) {
    auto* canvas = MakeCanvas();
    auto* rt = MakeBox(*canvas, "Label", {960, 540}, box, false);
    auto* t = rt->GetGameObject().AddComponent<engine::Text>();
    t->SetText(s);
    t->SetFontSize(size);
    return t;
  }
};

TEST_F(TextTest, CjkStringMeasuresWiderThanZeroAndScalesWithSize) {
  ASSERT_TRUE(engine::UIModule::Get().DefaultFont().IsLoaded()) << engine::UIModule::Get().DefaultFont().Path();
  auto* t = Label("开始比赛", 48);
  const float w = t->PreferredWidth();
  EXPECT_GT(w, 4 * 48 * 0.8f);  // four full-width characters
  EXPECT_LT(w, 4 * 48 * 1.2f);
  t->SetFontSize(96);
  EXPECT_NEAR(t->PreferredWidth(), 2 * w, 0.01f * w);
  t->SetOutline(engine::Color::Black(), 3);
  EXPECT_NEAR(t->PreferredWidth(), 2 * w + 6, 0.01f * w);
  EXPECT_EQ(Label("", 48)->PreferredWidth(), 0.0f);
}

TEST_F(TextTest, WrapsBetweenCjkCharactersAndAtSpacesButNotBeforeClosingPunctuation) {
  struct Case {
    const char* text;
    float width;
    int lines;
  };
  // Widths in em of a 40-unit font: CJK glyphs are one em wide.
  const Case cases[] = {
      {"躲开迎面而来的障碍", 40 * 4.5f, 3},
      {"躲开迎面而来的障碍", 40 * 20, 1},
      {"first line\nsecond", 40 * 20, 2},
      {"alpha beta gamma", 40 * 4, 3},
      {"冲过终点！前9名晋级", 40 * 4.5f, 3},
  };
  for (const Case& c : cases) {
    auto* t = Label(c.text, 40, {c.width, 200});
    EXPECT_EQ(t->LineCount(), c.lines) << c.text;
    EXPECT_LE(t->Measure(c.width).x, c.width + 1e-3f) << c.text;
  }
  // "！" never starts a line: with room for four characters the break moves before "点".
  auto* t = Label("冲过终点！", 40, {40 * 4.2f, 200});
  EXPECT_EQ(t->LineCount(), 2);
  EXPECT_NEAR(t->Measure(40 * 4.2f).x, 3 * 40, 4);
}

TEST_F(TextTest, DrawsGlyphQuadsFromTheSharedAtlasWithTheOutlineBeneath) {
  auto* t = Label("星星 1280", 40);
  t->SetOutline(engine::Color::Black(), 2);
  t->SetColor(engine::Color::Hex(0xffd23f));
  engine::DrawList2D list;
  engine::UIModule::Get().BuildDrawList(list);
  auto& font = engine::UIModule::Get().DefaultFont();
  ASSERT_FALSE(list.Commands().empty());
  for (auto& cmd : list.Commands()) {
    EXPECT_EQ(cmd.texture, font.Atlas());
    EXPECT_TRUE(cmd.alphaTexture);
  }
  // Six visible glyphs, each drawn twice (outline, then fill): 12 quads.
  EXPECT_EQ(list.Indices().size(), 12u * 6u);
  EXPECT_EQ(list.Vertices().front().color, engine::Color::Black());
  EXPECT_EQ(list.Vertices().back().color, engine::Color::Hex(0xffd23f));
  // Text sits inside its box, centred: glyph quads stay within the label's pixel rows.
  for (auto& v : list.Vertices()) {
    EXPECT_GT(v.position.y, 540 - 50);
    EXPECT_LT(v.position.y, 540 + 50);
  }
  // The atlas holds coverage in alpha over white.
  const auto& atlas = *font.Atlas();
  int covered = 0;
  for (size_t i = 3; i < atlas.rgba.size(); i += 4) covered += atlas.rgba[i] > 128;
  EXPECT_GT(covered, 100);
}

// The atlas is white with no coverage wherever no glyph lies, as first made and after it
// grew to take more glyphs than fit (the part kept from before keeps its glyphs).
TEST_F(TextTest, TheAtlasIsClearWhiteAroundItsGlyphsBeforeAndAfterItGrows) {
  auto& font = engine::UIModule::Get().DefaultFont();
  auto check = [&](const char* when, size_t minHeight) {
    const auto& atlas = *font.Atlas();
    SCOPED_TRACE(when);
    ASSERT_GE(static_cast<size_t>(atlas.height), minHeight);
    ASSERT_EQ(atlas.rgba.size(), static_cast<size_t>(atlas.width) * atlas.height * 4);
    size_t notWhite = 0, clear = 0, covered = 0;
    for (size_t i = 0; i < atlas.rgba.size(); i += 4) {
      notWhite += atlas.rgba[i] != 255 || atlas.rgba[i + 1] != 255 || atlas.rgba[i + 2] != 255;
      clear += atlas.rgba[i + 3] == 0;
      covered += atlas.rgba[i + 3] > 128;
    }
    EXPECT_EQ(notWhite, 0u);
    EXPECT_GT(clear, atlas.rgba.size() / 8);  // most of it is still free
    EXPECT_GT(covered, 100u);
    // The last row is free space, clear.
    size_t lastRowCovered = 0;
    for (size_t i = atlas.rgba.size() - static_cast<size_t>(atlas.width) * 4; i < atlas.rgba.size(); i += 4)
      lastRowCovered += atlas.rgba[i + 3] != 0;
    EXPECT_EQ(lastRowCovered, 0u);
  };
  Label("星星", 40);
  engine::DrawList2D list;
  engine::UIModule::Get().BuildDrawList(list);
  check("as first made", 1024);
  const int first = font.Atlas()->height;
  // Sixty big glyphs do not fit the first rows.
  auto* big = Label("一二三四五六七八九十百千万亿天地人和日月星辰山川河海风雨雷电春夏秋冬东南西北上下左右前后红黄蓝绿黑白金木水火土石田禾", 220,
                    {1900, 1000});
  big->SetWrap(true);
  engine::UIModule::Get().BuildDrawList(list);
  EXPECT_GT(font.Atlas()->height, first);
  check("grown", static_cast<size_t>(first) * 2);
}

TEST_F(TextTest, MissingGlyphsAndBadUtf8AreReportedOnce) {
  engine::LogCapture logs;
  auto* t = Label("ok \xff\xfe", 40);
  t->PreferredWidth();
  t->PreferredWidth();
  EXPECT_EQ(logs.Count("not valid UTF-8"), 1);
  EXPECT_TRUE(logs.Contains("\"Label\""));
  // A code point the face lacks (a private-use one) is named, once per text.
  t->SetText("星\xee\x80\x80");
  t->PreferredWidth();
  t->PreferredWidth();
  EXPECT_EQ(logs.Count("has no glyph for U+E000"), 1);
}

}  // namespace
}  // namespace qmtest

namespace qmtest {
namespace {

TEST_F(TextTest, AMissingFontIsReportedAndTextDrawsNothingWithoutCrashing) {
  auto* t = Label("开始比赛", 48);
  const float before = t->PreferredWidth();
  engine::LogCapture logs;
  engine::UIModule::Get().SetFontPath("/nonexistent/font.ttf");
  EXPECT_EQ(t->PreferredWidth(), 0.0f);
  EXPECT_TRUE(logs.Contains("font /nonexistent/font.ttf cannot be opened"));
  engine::DrawList2D list;
  engine::UIModule::Get().BuildDrawList(list);
  EXPECT_TRUE(list.Vertices().empty());
  engine::UIModule::Get().SetFontPath("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
  EXPECT_FLOAT_EQ(t->PreferredWidth(), before);
}

}  // namespace
}  // namespace qmtest
