// The right-to-left correction against strings shaped by hand from the Unicode presentation-form
// tables: each expected word is written last letter first, as the renderer draws it from the left.

#include <gtest/gtest.h>

#include <string>

#include "i18n_test_util.h"
#include "platform/i18n/localizer.h"

namespace scopeline {
namespace {

using testing::CodePoints;
using testing::NameOf;
using testing::Utf8;

// سکه: seen initial, keheh medial, heh final.
const std::string kSekke = Utf8(u8"\uFEEA\uFB91\uFEB3");
// امتیاز: alef isolated, meem initial, teh medial, farsi yeh medial, alef final, zain isolated
// (alef joins nothing on its left, so the word breaks twice).
const std::string kEmtiyaz = Utf8(u8"\uFEAF\uFE8E\uFBFF\uFE98\uFEE3\uFE8D");
// دارید: dal, alef and reh isolated (none joins on its left), farsi yeh initial, dal final.
const std::string kDarid = Utf8(u8"\uFEAA\uFBFE\uFEAD\uFE8D\uFEA9");
// سلام: seen initial, lam-alef ligature final, meem isolated.
const std::string kSalam = Utf8(u8"\uFEE1\uFEFC\uFEB3");
// لا alone: the isolated ligature.
const std::string kLa = Utf8(u8"\uFEFB");
// گرگ: gaf initial, reh final, gaf isolated.
const std::string kGorg = Utf8(u8"\uFB92\uFEAE\uFB94");
// پیچ: peh initial, farsi yeh medial, tcheh final.
const std::string kPich = Utf8(u8"\uFB7B\uFBFF\uFB58");
// مژه: meem initial, jeh final, heh isolated.
const std::string kMozhe = Utf8(u8"\uFEE9\uFB8B\uFEE3");
// می‌شود (with a zero-width non-joiner): meem initial, farsi yeh final | sheen initial, waw
// final, dal isolated.
const std::string kMishavad = Utf8(u8"\uFEA9\uFEEE\uFEB7\uFBFD\uFEE3");
// قیمت: qaf initial, farsi yeh medial, meem medial, teh final.
const std::string kGheymat = Utf8(u8"\uFE96\uFEE4\uFBFF\uFED7");
// سطح: seen initial, tah medial, hah final.
const std::string kSath = Utf8(u8"\uFEA2\uFEC4\uFEB3");
// از: alef isolated, zain isolated.
const std::string kAz = Utf8(u8"\uFEAF\uFE8D");
// بازی: beh initial, alef final, zain isolated, farsi yeh isolated.
const std::string kBazi = Utf8(u8"\uFBFC\uFEAF\uFE8E\uFE91");
// نسخه: noon initial, seen medial, khah medial, heh final.
const std::string kNoskhe = Utf8(u8"\uFEEA\uFEA8\uFEB4\uFEE7");
// شما: sheen initial, meem medial, alef final.
const std::string kShoma = Utf8(u8"\uFE8E\uFEE4\uFEB7");
// گرفتید: gaf initial, reh final, feh initial, teh medial, farsi yeh medial, dal final.
const std::string kGereftid = Utf8(u8"\uFEAA\uFBFF\uFE98\uFED3\uFEAE\uFB94");
// تا: teh initial, alef final.
const std::string kTa = Utf8(u8"\uFE8E\uFE97");

struct Case {
  const char* name;
  std::string logical;
  std::string visual;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class CorrectRightToLeftTest : public ::testing::TestWithParam<Case> {};

TEST_P(CorrectRightToLeftTest, GivesTheHandShapedVisualText) {
  const Case& c = GetParam();
  const std::string corrected = CorrectRightToLeft(c.logical);
  EXPECT_EQ(corrected, c.visual) << "got      " << CodePoints(corrected) << "\nexpected "
                                 << CodePoints(c.visual);
}

INSTANTIATE_TEST_SUITE_P(
    Shaping, CorrectRightToLeftTest,
    ::testing::Values(Case{"InitialMedialFinal", "سکه", kSekke},
                      Case{"AlefAndZainBreakTheJoin", "امتیاز", kEmtiyaz},
                      Case{"DalAndRehBreakTheJoin", "دارید", kDarid},
                      Case{"LamAlefLigatureJoinedOnTheRight", "سلام", kSalam},
                      Case{"LamAlefLigatureAlone", "لا", kLa}, Case{"Gaf", "گرگ", kGorg},
                      Case{"PehAndTcheh", "پیچ", kPich}, Case{"Jeh", "مژه", kMozhe},
                      Case{"ZeroWidthNonJoinerBreaksTheJoinAndIsDropped", "می\u200cشود", kMishavad},
                      Case{"WordsComeInReverseOrder", "سکه گرگ", kGorg + " " + kSekke}),
    NameOf<Case>);

INSTANTIATE_TEST_SUITE_P(
    MixedDirections, CorrectRightToLeftTest,
    ::testing::Values(
        Case{"LatinDigitsStayLeftToRight", "قیمت: 100 سکه", kSekke + " 100 :" + kGheymat},
        Case{"TwoNumbersKeepTheirPlaces", "سطح 12 از 40", "40 " + kAz + " 12 " + kSath},
        Case{"PersianDigitsStayLeftToRight", "۱۰۰ سکه",
             kSekke + " " + Utf8(u8"\u06F1\u06F0\u06F0")},
        Case{"LatinWord", "بازی Scopeline", "Scopeline " + kBazi},
        Case{"LatinWordsKeepTheirOrder", "نسخه Pro Max", "Pro Max " + kNoskhe},
        Case{"BracketsAreMirrored", "سکه (100)", "(100) " + kSekke},
        Case{"EndPunctuationGoesLeft", "سکه!", "!" + kSekke}),
    NameOf<Case>);

INSTANTIATE_TEST_SUITE_P(
    RichTextTags, CorrectRightToLeftTest,
    ::testing::Values(Case{"ColouredNumber", "شما <color=yellow>5</color> امتیاز دارید",
                           kDarid + " " + kEmtiyaz + " <color=yellow>5</color> " + kShoma},
                      Case{"ColouredLongNumber", "قیمت <color=yellow>100</color> سکه",
                           kSekke + " <color=yellow>100</color> " + kGheymat},
                      Case{"ColouredWord", "<color=red>سکه</color> گرفتید",
                           kGereftid + " <color=red>" + kSekke + "</color>"},
                      // The tag is gone before joining, so the letters still join across it.
                      Case{"TagInsideAWord", "<b>س</b>که", Utf8(u8"\uFEEA\uFB91<b>\uFEB3</b>")},
                      Case{"NestedTags", "<size=40><color=yellow>5</color> سکه</size>",
                           "<size=40>" + kSekke + " <color=yellow>5</color></size>"},
                      // "abc" leaves the span's visual run: each piece gets its own pair.
                      Case{"SpanSplitByReordering", "<b>سکه abc</b> def",
                           "<b>abc</b> def<b> " + kSekke + "</b>"},
                      Case{"TagNamesPairRegardlessOfCase", "<Color=red>سکه</color>",
                           "<Color=red>" + kSekke + "</color>"},
                      Case{"TagWithoutPartnerStaysInPlace", "سکه <sprite=1> گرفتید",
                           kGereftid + " <sprite=1> " + kSekke},
                      Case{"EmptyPairStaysWhole", "سکه <b></b>تا", kTa + "<b></b> " + kSekke},
                      Case{"LessThanThatIsNoTagIsMirrored", "سکه < 5", "5 > " + kSekke},
                      Case{"SpanAcrossLinesIsClosedAndReopened", "<color=red>سکه\nسلام</color>",
                           "<color=red>" + kSekke + "</color>\n<color=red>" + kSalam + "</color>"}),
    NameOf<Case>);

INSTANTIATE_TEST_SUITE_P(
    Placeholders, CorrectRightToLeftTest,
    ::testing::Values(
        Case{"InTheMiddle", "شما {0} امتیاز دارید", kDarid + " " + kEmtiyaz + " {0} " + kShoma},
        Case{"AtTheStart", "{0} سکه گرفتید!", "!" + kGereftid + " " + kSekke + " {0}"},
        Case{"TwoKeepTheirReadingOrder", "{0} از {1}", "{1} " + kAz + " {0}"},
        Case{"NotAPlaceholderIsMirrored", "سکه {x}", "{x} " + kSekke}),
    NameOf<Case>);

INSTANTIATE_TEST_SUITE_P(
    LinesAndPassThrough, CorrectRightToLeftTest,
    ::testing::Values(Case{"Empty", "", ""},
                      Case{"EnglishUnchanged", "Price: {0} coins (each)",
                           "Price: {0} coins (each)"},
                      Case{"EnglishWithTagsUnchanged", "<color=yellow>5</color> coins < 6",
                           "<color=yellow>5</color> coins < 6"},
                      Case{"EnglishLinesUnchanged", "Line one\nLine two\n", "Line one\nLine two\n"},
                      Case{"DigitsOnlyUnchanged", "100 - 200", "100 - 200"},
                      Case{"LineByLine", "سکه\nسلام", kSekke + "\n" + kSalam},
                      Case{"EmptyLinesAndCarriageReturnsKept", "سکه\r\n\nسلام\n",
                           kSekke + "\r\n\n" + kSalam + "\n"},
                      Case{"LatinLineInPersianText", "سکه\nOK", kSekke + "\nOK"}),
    NameOf<Case>);

// A placeholder filled after correction reads as if the value had been there all along.
TEST(FillPlaceholdersTest, ValuesFilledIntoCorrectedTextReadInTheRightOrder) {
  EXPECT_EQ(
      FillPlaceholders(CorrectRightToLeft("شما {0} امتیاز دارید"), {"<color=yellow>5</color>"}),
      CorrectRightToLeft("شما <color=yellow>5</color> امتیاز دارید"));
  EXPECT_EQ(
      FillPlaceholders(CorrectRightToLeft("شما {0} امتیاز دارید"), {"<color=yellow>5</color>"}),
      kDarid + " " + kEmtiyaz + " <color=yellow>5</color> " + kShoma);
  EXPECT_EQ(FillPlaceholders(CorrectRightToLeft("{0} از {1}"), {"3", "40"}), "40 " + kAz + " 3");
}

TEST(FillPlaceholdersTest, LeavesWhatHasNoValueAsWritten) {
  EXPECT_EQ(FillPlaceholders("{0} and {1}, {2}", {"a", "b"}), "a and b, {2}");
  EXPECT_EQ(FillPlaceholders("{1}{0}{1}", {"x", "y"}), "yxy");
  EXPECT_EQ(FillPlaceholders("{} {x} {0 } {", {"v"}), "{} {x} {0 } {");
  EXPECT_EQ(FillPlaceholders("{99999999999999999999}", {"v"}), "{99999999999999999999}");
  EXPECT_EQ(FillPlaceholders("", {"v"}), "");
}

// Invalid UTF-8 must neither crash nor run past the end of the text.
TEST(CorrectRightToLeftTest, SurvivesInvalidUtf8) {
  EXPECT_EQ(CorrectRightToLeft("abc\xFF"), "abc\xFF");  // no right-to-left letter: untouched
  EXPECT_EQ(CorrectRightToLeft("سکه\xFF"), Utf8(u8"\uFFFD") + kSekke);
  EXPECT_EQ(CorrectRightToLeft("سکه\xD8"), Utf8(u8"\uFFFD") + kSekke);  // cut-off sequence
}

}  // namespace
}  // namespace scopeline
