#include "platform/render/text_layout.h"

#include <gtest/gtest.h>

namespace scopeline::render {
namespace {

// Every code point is 10 pixels wide: line widths are easy to reason about.
float TenEach(std::string_view text) {
  return 10.0f * static_cast<float>(DecodeUtf8(text).size());
}

TEST(WrapLines, LeftToRightFillsFromTheFirstWord) {
  const auto lines = WrapLines("one two three four", 95.0f, TenEach);
  EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three", "four"}));
}

TEST(WrapLines, RightToLeftFillsFromTheRightEndAndKeepsVisualOrder) {
  // Visual order: the logical first word (ب) stands at the right end.
  const std::string visual = "ﺩ ﺝ ﺏ ﺍ";  // logical: ا ب ج د
  const auto lines = WrapLines(visual, 35.0f, TenEach);
  // The top line holds the first logical words, still in visual order (right word first read).
  EXPECT_EQ(lines, (std::vector<std::string>{"ﺏ ﺍ", "ﺩ ﺝ"}));
}

TEST(WrapLines, ParagraphsBreakWhereTheTextDoesAndLongWordsStandAlone) {
  const auto lines = WrapLines("a\nverylongword b\n", 50.0f, TenEach);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "verylongword", "b", ""}));
}

TEST(WrapLines, AShortTextIsOneLine) {
  EXPECT_EQ(WrapLines("fits", 1000.0f, TenEach), std::vector<std::string>{"fits"});
}

TEST(IsRightToLeft, PersianLettersAndPresentationFormsButNotDigitsAlone) {
  struct Case {
    const char* text;
    bool rtl;
  } cases[] = {{"hello 12", false}, {"سلام", true}, {"ﺳﻼﻡ", true}, {"۱۲۳", false}, {"", false},
               {"Level ﺳﻼﻡ 3", true}};
  for (const Case& c : cases)
    EXPECT_EQ(IsRightToLeft(c.text), c.rtl) << c.text;
}

TEST(SplitRuns, MixedScriptsGoToTheirFontsAndNeutralsJoinTheRunBefore) {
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
  EXPECT_EQ(StripTags("a < b > c"), "a < b > c");
  EXPECT_EQ(StripTags("<unclosed"), "<unclosed");
}

TEST(DecodeUtf8, InvalidBytesBecomeReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8("a\xC3"), (std::u32string{U'a', U'\uFFFD'}));
  EXPECT_EQ(DecodeUtf8("\xFF" "b"), (std::u32string{U'\uFFFD', U'b'}));
  EXPECT_EQ(DecodeUtf8("é"), std::u32string{U'é'});
  std::string back;
  for (char32_t c : DecodeUtf8("x ﺳ 😀"))
    AppendUtf8(back, c);
  EXPECT_EQ(back, "x ﺳ 😀");
}

}  // namespace
}  // namespace scopeline::render
