#include "platform/render/text_layout.h"

#include <gtest/gtest.h>

namespace scopeline::render {
namespace {

// Every code point is 10 pixels wide: line widths are easy to reason about.
float TenEach(std::string_view text) {
  // Counts code points, not bytes: ﺏ takes three bytes in UTF-8 but must measure 10.
  return 10.0f * static_cast<float>(DecodeUtf8(text).size());
}

TEST(WrapLines, LeftToRightFillsFromTheFirstWord) {
  // "one two" is 7 code points, 70 pixels; adding "three" makes 130. "three four" is 100, just
  // over 95, so it splits too.
  const auto lines = WrapLines("one two three four", 95.0f, TenEach);
  EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three", "four"}));
}

TEST(WrapLines, RightToLeftFillsFromTheRightEndAndKeepsVisualOrder) {
  // Visual order: the logical first word (ب) stands at the right end.
  const std::string visual = "ﺩ ﺝ ﺏ ﺍ";  // logical: ا ب ج د
  // Two letters and their space take 30 pixels, three letters 50. Filling from the left would put
  // ﺩ ﺝ, the end of the sentence, on the top line.
  const auto lines = WrapLines(visual, 35.0f, TenEach);
  // The top line holds the first logical words, still in visual order (right word first read).
  EXPECT_EQ(lines, (std::vector<std::string>{"ﺏ ﺍ", "ﺩ ﺝ"}));
}

TEST(WrapLines, ParagraphsBreakWhereTheTextDoesAndLongWordsStandAlone) {
  // The long word measures 120 against 50 and is still kept whole. The final newline yields an
  // empty last line.
  const auto lines = WrapLines("a\nverylongword b\n", 50.0f, TenEach);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "verylongword", "b", ""}));
}

TEST(WrapLines, AShortTextIsOneLine) {
  EXPECT_EQ(WrapLines("fits", 1000.0f, TenEach), std::vector<std::string>{"fits"});
}

TEST(IsRightToLeft, PersianLettersAndPresentationFormsButNotDigitsAlone) {
  // One right-to-left letter decides, even after Latin text; Persian digits alone do not.
  struct Case {
    const char* text;
    bool rtl;
  } cases[] = {{"hello 12", false}, {"سلام", true}, {"ﺳﻼﻡ", true},
               {"۱۲۳", false},      {"", false},    {"Level ﺳﻼﻡ 3", true}};
  for (const Case& c : cases)
    EXPECT_EQ(IsRightToLeft(c.text), c.rtl) << c.text;
}

TEST(SplitRuns, MixedScriptsGoToTheirFontsAndNeutralsJoinTheRunBefore) {
  // -1 marks a neutral, which has no font of its own.
  auto choose = [](char32_t c) {
    if (IsArabicScript(c)) return 1;
    if (c == ' ' || (c >= '0' && c <= '9')) return -1;
    return 0;
  };
  const auto runs = SplitRuns("  12 ﺳﻼﻡ abc ﺏ", choose);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].font, 1);
  EXPECT_EQ(runs[0].text, "  12 ﺳﻼﻡ ");  // leading neutrals go with the first run
  EXPECT_EQ(runs[1].font, 0);
  EXPECT_EQ(runs[1].text, "abc ");
  EXPECT_EQ(runs[2].font, 1);
  EXPECT_EQ(runs[2].text, "ﺏ");
  // A line of neutrals alone is one run.
  const auto digits = SplitRuns("42", choose);
  ASSERT_EQ(digits.size(), 1u);
  EXPECT_EQ(digits[0].text, "42");
}

TEST(StripTags, KnownTagsGoUnknownAnglesStay) {
  EXPECT_EQ(StripTags("<color=yellow>50</color> coins <b>now</b>"), "50 coins now");
  EXPECT_EQ(StripTags("<size=40>big</size>"), "big");
  // The space after the angle keeps "< b >" from being read as a bold tag.
  EXPECT_EQ(StripTags("a < b > c"), "a < b > c");
  EXPECT_EQ(StripTags("<unclosed"), "<unclosed");
}

TEST(DecodeUtf8, InvalidBytesBecomeReplacementCharacters) {
  // C3 opens a two-byte sequence that the string cuts short.
  EXPECT_EQ(DecodeUtf8("a\xC3"), (std::u32string{U'a', U'\uFFFD'}));
  // The literal is in two parts because b is a hex digit and would be read into the escape.
  EXPECT_EQ(DecodeUtf8("\xFF"
                       "b"),
            (std::u32string{U'\uFFFD', U'b'}));
  EXPECT_EQ(DecodeUtf8("é"), std::u32string{U'é'});
  std::string back;
  for (char32_t c : DecodeUtf8("x ﺳ 😀"))
    AppendUtf8(back, c);
  EXPECT_EQ(back, "x ﺳ 😀");
}

}  // namespace
}  // namespace scopeline::render

namespace scopeline::render {
namespace {

std::string Describe(const std::vector<ColoredPiece>& pieces) {
  std::string out;
  for (const ColoredPiece& p : pieces) {
    out += "[" + p.text + "|";
    if (p.color) {
      // Adding 0.5 rounds to nearest; a bare cast could turn 200 into 199.
      out += std::to_string(static_cast<int>(p.color->r * 255.0f + 0.5f)) + "," +
             std::to_string(static_cast<int>(p.color->g * 255.0f + 0.5f)) + "," +
             std::to_string(static_cast<int>(p.color->b * 255.0f + 0.5f));
    }
    out += "]";
  }
  return out;
}

TEST(SplitColors, ColourSpansBecomePiecesInTheirColour) {
  const struct {
    const char* line;
    const char* pieces;
  } cases[] = {
      {"plain", "[plain|]"},
      {"You have <color=yellow>5</color> points.", "[You have |][5|255,200,58][ points.|]"},
      {"<color=#FF0000>a<color=#00FF00>b</color>c</color>d",
       "[a|255,0,0][b|0,255,0][c|255,0,0][d|]"},
      // Other tags go; an unknown colour keeps the colour around it until its own close.
      {"<b>bold</b> <color=mauve>x</color>y", "[bold xy|]"},
      {"</color>stray", "[stray|]"},
      {"<color=yellow>", ""},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a span left open cannot colour the next one.
    OpenColors open;
    EXPECT_EQ(Describe(SplitColors(c.line, open)), c.pieces) << c.line;
  }
}

TEST(SplitColors, ASpanWrappedOntoTheNextLineKeepsItsColourThere) {
  OpenColors open;
  EXPECT_EQ(Describe(SplitColors("Watch <color=yellow>five", open)), "[Watch |][five|255,200,58]");
  ASSERT_EQ(open.size(), 1u);
  // Takes the same OpenColors as the line before, so lines must be split in reading order.
  EXPECT_EQ(Describe(SplitColors("points</color> now", open)), "[points|255,200,58][ now|]");
  EXPECT_TRUE(open.empty());
}

TEST(ColorNamed, HexAndTheNamesTheTextsUse) {
  EXPECT_TRUE(ColorNamed("#3DDC84"));
  // The last two of eight digits are alpha: hex 80 is 128.
  EXPECT_FLOAT_EQ(ColorNamed("#3DDC8480")->a, 128.0f / 255.0f);
  EXPECT_TRUE(ColorNamed("\"yellow\""));
  EXPECT_FALSE(ColorNamed("#12345"));
  EXPECT_FALSE(ColorNamed("#GG0000"));
  EXPECT_FALSE(ColorNamed("chartreuse"));
}

}  // namespace
}  // namespace scopeline::render
