#include "platform/i18n/digits.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

namespace scopeline {
namespace {

TEST(PersianDigits, WritesEveryNumberInPersianDigitsAndLeavesMarkupAlone) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"0123456789", "۰۱۲۳۴۵۶۷۸۹"},
      {"", ""},
      {"no digits", "no digits"},
      {"1h 02m 05s", "۱h ۰۲m ۰۵s"},
      // A number in a colour span: the colour is markup, the number is read.
      {"<color=yellow>25</color> coins", "<color=yellow>۲۵</color> coins"},
      {"<size=40>7</size>", "<size=40>۷</size>"},
      {"<color=#FFC83A>10</color>", "<color=#FFC83A>۱۰</color>"},
      // A placeholder is filled in later.
      {"{0} / 10", "{0} / ۱۰"},
      // Brackets that are not markup hold numbers like any other text.
      {"{x1} <3 {}", "{x۱} <۳ {}"},
      {"a < 2 > b", "a < ۲ > b"},
      // Persian digits already there stay.
      {"فصل ۱ 2", "فصل ۱ ۲"},
  };
  for (const auto& c : cases) EXPECT_EQ(PersianDigits(c.text), c.shown) << c.text;
}

std::string ReadDataFile(const std::string& name) {
  std::ifstream in(std::string(SCOPELINE_DATA_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The term tables as written: both hold the same terms, and no Persian text leaves a Latin
// letter (an English word, a rifle's Latin name, a unit) for a Persian screen.
TEST(TermTables, BothLanguagesHoldTheSameTermsAndPersianHoldsNoLatinLetter) {
  const auto english = nlohmann::json::parse(ReadDataFile("lang_english.json"))["terms"];
  const auto persian = nlohmann::json::parse(ReadDataFile("lang_persian.json"))["terms"];
  std::set<std::string> englishTerms, persianTerms;
  for (const auto& [term, text] : english.items()) englishTerms.insert(term);
  for (const auto& [term, text] : persian.items()) persianTerms.insert(term);
  EXPECT_EQ(englishTerms, persianTerms);
  for (const auto& [term, value] : persian.items()) {
    const std::string text = value.get<std::string>();
    // Placeholders and tags are markup; what is left is read.
    std::string read;
    bool inMarkup = false;
    for (char c : text) {
      if (c == '{' || c == '<') inMarkup = true;
      if (!inMarkup) read += c;
      if (c == '}' || c == '>') inMarkup = false;
    }
    for (char c : read)
      EXPECT_FALSE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << term << ": " << text;
  }
}

}  // namespace
}  // namespace scopeline
