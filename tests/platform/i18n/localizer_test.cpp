// The localizer as the game uses it: the shipped term tables, the player's language kept in the
// store, broken tables and missing terms.

#include "platform/i18n/localizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "i18n_test_util.h"

namespace scopeline {
namespace {

using testing::CodePoints;
using testing::NameOf;
using testing::Utf8;

// Every term the game shows.
constexpr std::array<std::string_view, 8> kGameTerms = {
    "Game.CheckInternet",
    "Game.ComingSoon",
    "Game.Notice.NoEnoughCoin",
    "Game.Notice.NoEnoughRVP",
    "MainMenu.DailyRewarde.ReadyText",
    "MainMenu.GunSelection.Price",
    "MainMenu.RewardedVideoPanel.Description.2",
    "MainMenu.YouGetCoins",
};
// The terms whose text takes a number.
constexpr std::array<std::string_view, 3> kTermsWithANumber = {
    "MainMenu.GunSelection.Price", "MainMenu.RewardedVideoPanel.Description.2",
    "MainMenu.YouGetCoins"};

std::string ReadDataFile(std::string_view name) {
  std::ifstream in(std::string(SCOPELINE_DATA_DIR) + "/" + std::string(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t Count(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Whether an Arabic-script letter is left in its plain (unshaped) code point: after correction
// none may be, or the renderer would draw it unjoined. Punctuation and digits of the block may.
bool HasUnshapedArabicLetter(std::string_view utf8) {
  for (size_t i = 0; i + 1 < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0xD8 || lead > 0xDB) continue;
    const unsigned cp = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    if ((cp >= 0x620 && cp <= 0x64A) || (cp >= 0x671 && cp <= 0x6D3)) return true;
  }
  return false;
}

class LocalizerTest : public ::testing::Test {
 protected:
  std::unique_ptr<Localizer> Make() {
    return std::make_unique<Localizer>(*store_,
                                       [this](std::string_view line) { log_.emplace_back(line); });
  }
  // A localizer with both shipped tables.
  std::unique_ptr<Localizer> MakeWithTables() {
    auto localizer = Make();
    EXPECT_TRUE(localizer->LoadTable("lang_english.json", ReadDataFile("lang_english.json")));
    EXPECT_TRUE(localizer->LoadTable("lang_persian.json", ReadDataFile("lang_persian.json")));
    return localizer;
  }

  std::unique_ptr<SettingsStore> store_ = SettingsStore::InMemory();
  std::vector<std::string> log_;
};

TEST_F(LocalizerTest, ShippedTablesHoldEveryGameTermInBothLanguages) {
  auto localizer = MakeWithTables();
  EXPECT_TRUE(log_.empty()) << log_.front();
  for (std::string_view term : kGameTerms) {
    SCOPED_TRACE(term);
    localizer->SetCurrentLanguage("English");
    const std::string english = localizer->Translate(term);
    localizer->SetCurrentLanguage("Persian");
    const std::string persian = localizer->Translate(term);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(persian.empty());
    EXPECT_NE(english, term);
    EXPECT_NE(persian, term);
    EXPECT_NE(persian, english);
    const bool takesANumber = std::find(kTermsWithANumber.begin(), kTermsWithANumber.end(), term) !=
                              kTermsWithANumber.end();
    EXPECT_EQ(Count(english, "{0}"), takesANumber ? 1u : 0u) << english;
    EXPECT_EQ(Count(persian, "{0}"), Count(english, "{0}")) << CodePoints(persian);
    EXPECT_EQ(Count(english, "{1}") + Count(persian, "{1}"), 0u);
    // Corrected for the renderer: every letter in a presentation form, no joiner left over.
    EXPECT_FALSE(HasUnshapedArabicLetter(persian)) << CodePoints(persian);
    EXPECT_EQ(persian.find("\u200c"), std::string::npos) << CodePoints(persian);
  }
  EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(LocalizerTest, TranslatesIntoTheCurrentLanguage) {
  auto localizer = MakeWithTables();
  EXPECT_EQ(localizer->Translate("MainMenu.GunSelection.Price"), "Price: {0} coins");
  localizer->SetCurrentLanguage("Persian");
  // قیمت: {0} سکه, shaped by hand: سکه, then the placeholder, then the colon and قیمت.
  const std::string price = localizer->Translate("MainMenu.GunSelection.Price");
  const std::string expected = Utf8(u8"\uFEEA\uFB91\uFEB3 {0} :\uFE96\uFEE4\uFBFF\uFED7");
  EXPECT_EQ(price, expected) << CodePoints(price);
  EXPECT_EQ(FillPlaceholders(price, {"<color=yellow>250</color>"}),
            Utf8(u8"\uFEEA\uFB91\uFEB3 <color=yellow>250</color> :\uFE96\uFEE4\uFBFF\uFED7"));
  // The correction is kept: asking again gives the same text.
  EXPECT_EQ(localizer->Translate("MainMenu.GunSelection.Price"), expected);
  localizer->SetCurrentLanguage("English");
  EXPECT_EQ(localizer->Translate("MainMenu.YouGetCoins"), "You got {0} coins!");
}

TEST_F(LocalizerTest, LanguageDefaultsToEnglishAndIsKeptAcrossRuns) {
  {
    auto first = MakeWithTables();
    EXPECT_EQ(first->CurrentLanguage(), "English");
    EXPECT_FALSE(store_->HasKey(Localizer::kLanguageKey));  // nothing written until chosen
    first->SetCurrentLanguage("Persian");
    EXPECT_EQ(first->CurrentLanguage(), "Persian");
    // The localizer's only key in the game's store.
    const auto entries = store_->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, Localizer::kLanguageKey);
    EXPECT_EQ(std::get<std::string>(entries[0].value), "Persian");
  }
  auto second = MakeWithTables();
  EXPECT_EQ(second->CurrentLanguage(), "Persian");
  EXPECT_EQ(
      second->Translate("Game.Notice.NoEnoughCoin"),
      Utf8(u8"!\uFEAA\uFBFE\uFEAD\uFE8D\uFEAA\uFEE7 \uFBFD\uFED3\uFE8E\uFB90 \uFEEA\uFB91\uFEB3"));
  second->SetCurrentLanguage("English");
  EXPECT_EQ(Make()->CurrentLanguage(), "English");
}

TEST_F(LocalizerTest, LanguageKeyCannotCollideWithTheGamesKeys) {
  // The game's keys are plain words ("score", "level12", "Customized3"); they hold no dot.
  EXPECT_NE(Localizer::kLanguageKey.find('.'), std::string_view::npos);
  // A game key that happens to be a language word is not read as the language.
  store_->SetString("language", "Persian");
  store_->SetString("Language", "Persian");
  EXPECT_EQ(Make()->CurrentLanguage(), "English");
}

TEST_F(LocalizerTest, RefusesAnEmptyLanguageName) {
  auto localizer = Make();
  localizer->SetCurrentLanguage("Persian");
  localizer->SetCurrentLanguage("");
  EXPECT_EQ(localizer->CurrentLanguage(), "Persian");
  EXPECT_EQ(store_->GetString(Localizer::kLanguageKey), "Persian");
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("Persian"), std::string::npos) << log_[0];
  // A stored empty name, or one of another type, reads as no choice.
  store_->SetString(Localizer::kLanguageKey, "");
  EXPECT_EQ(Make()->CurrentLanguage(), "English");
  store_->SetInt(Localizer::kLanguageKey, 3);
  EXPECT_EQ(Make()->CurrentLanguage(), "English");
}

TEST_F(LocalizerTest, MissingTermGivesItsKeyAndOneLogLinePerLanguage) {
  auto localizer = MakeWithTables();
  EXPECT_EQ(localizer->Translate("Game.NoSuchTerm"), "Game.NoSuchTerm");
  EXPECT_EQ(localizer->Translate("Game.NoSuchTerm"), "Game.NoSuchTerm");
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("\"Game.NoSuchTerm\""), std::string::npos) << log_[0];
  EXPECT_NE(log_[0].find("English"), std::string::npos) << log_[0];

  localizer->SetCurrentLanguage("Persian");
  EXPECT_EQ(localizer->Translate("Game.NoSuchTerm"), "Game.NoSuchTerm");
  localizer->Translate("Game.NoSuchTerm");
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_NE(log_[1].find("\"Game.NoSuchTerm\""), std::string::npos) << log_[1];
  EXPECT_NE(log_[1].find("Persian"), std::string::npos) << log_[1];

  // A language with no table at all: every term falls back to its key, each reported once.
  localizer->SetCurrentLanguage("German");
  EXPECT_EQ(localizer->Translate("Game.ComingSoon"), "Game.ComingSoon");
  EXPECT_EQ(localizer->Translate("Game.ComingSoon"), "Game.ComingSoon");
  EXPECT_EQ(localizer->Translate(""), "");
  ASSERT_EQ(log_.size(), 4u);
  EXPECT_NE(log_[2].find("German"), std::string::npos) << log_[2];

  localizer->SetCurrentLanguage("English");
  localizer->Translate("Game.NoSuchTerm");
  EXPECT_EQ(log_.size(), 4u);
}

struct BrokenTable {
  const char* name;
  std::string text;
  std::vector<std::string> inLog;  // what the log line must say besides the file name
};

void PrintTo(const BrokenTable& t, std::ostream* os) {
  *os << t.name;
}

class BrokenTableTest : public LocalizerTest, public ::testing::WithParamInterface<BrokenTable> {};

// Both shipped tables are loaded first; a broken third file must change nothing of them.
TEST_P(BrokenTableTest, IsRefusedWithOneLogLineAndTakesNothing) {
  const BrokenTable& broken = GetParam();
  auto localizer = MakeWithTables();
  localizer->SetCurrentLanguage("Persian");
  const std::string comingSoon = localizer->Translate("Game.ComingSoon");
  ASSERT_TRUE(log_.empty());

  EXPECT_FALSE(localizer->LoadTable("lang_broken.json", broken.text));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("lang_broken.json"), std::string::npos) << log_[0];
  for (const std::string& part : broken.inLog)
    EXPECT_NE(log_[0].find(part), std::string::npos) << "no \"" << part << "\" in: " << log_[0];

  // Nothing of the broken file was taken, not even its good terms.
  EXPECT_EQ(localizer->Translate("Game.ComingSoon"), comingSoon);
  EXPECT_EQ(localizer->Translate("Test.OnlyInTheBrokenFile"), "Test.OnlyInTheBrokenFile");
  localizer->SetCurrentLanguage("English");
  EXPECT_EQ(localizer->Translate("Game.ComingSoon"), "This feature is coming soon!");
}

INSTANTIATE_TEST_SUITE_P(
    Tables, BrokenTableTest,
    ::testing::Values(
        BrokenTable{"MissingComma",
                    "{\n"
                    "  \"language\": \"Persian\",\n"
                    "  \"terms\": {\n"
                    "    \"Test.OnlyInTheBrokenFile\": \"x\"\n"
                    "    \"Game.ComingSoon\": \"y\"\n"
                    "  }\n"
                    "}\n",
                    {"line 5, column 5"}},
        // Columns count characters, not bytes: the Persian word before the error is 5 letters
        // in 10 bytes.
        BrokenTable{"ColumnAfterPersianText",
                    "{\"language\": \"فارسی\" \"terms\": {\"Game.ComingSoon\": \"y\"}}",
                    {"line 1, column 22"}},
        BrokenTable{"CutOff",
                    "{\"language\": \"Persian\", \"terms\": {\"Game.ComingSoon\": \"y\"",
                    {"line 1, column 57"}},
        BrokenTable{"Empty", "", {"line 1, column 1"}},
        BrokenTable{"InvalidUtf8",
                    "{\"language\": \"Persian\", \"terms\": {\"Game.ComingSoon\": \"\xFF\"}}",
                    {"line 1, column 55"}},
        BrokenTable{"NotAnObject", "[\"Persian\"]", {"\"language\"", "\"terms\""}},
        BrokenTable{"NoLanguage", "{\"terms\": {\"Game.ComingSoon\": \"y\"}}", {"\"language\""}},
        BrokenTable{"LanguageNotAString", "{\"language\": 7, \"terms\": {}}", {"\"language\""}},
        BrokenTable{
            "TermsNotAnObject", "{\"language\": \"Persian\", \"terms\": [\"y\"]}", {"\"terms\""}},
        BrokenTable{"TermIsANumber",
                    "{\"language\": \"Persian\", \"terms\": {\"Test.OnlyInTheBrokenFile\": \"x\", "
                    "\"Game.ComingSoon\": 5}}",
                    {"\"Game.ComingSoon\"", "number"}},
        BrokenTable{"TermIsNull",
                    "{\"language\": \"English\", \"terms\": {\"Game.ComingSoon\": null, "
                    "\"Test.OnlyInTheBrokenFile\": \"x\"}}",
                    {"\"Game.ComingSoon\"", "null"}},
        BrokenTable{"UnknownDirection",
                    "{\"language\": \"Persian\", \"direction\": \"upward\", \"terms\": "
                    "{\"Test.OnlyInTheBrokenFile\": \"x\"}}",
                    {"\"direction\"", "right-to-left"}},
        // A good direction in a file broken elsewhere is not taken either.
        BrokenTable{"DirectionInABrokenFile",
                    "{\"language\": \"Persian\", \"direction\": \"left-to-right\", \"terms\": "
                    "{\"Test.OnlyInTheBrokenFile\": \"x\", \"Game.ComingSoon\": 5}}",
                    {"\"Game.ComingSoon\""}},
        BrokenTable{"EmptyTermKey",
                    "{\"language\": \"Persian\", \"terms\": {\"\": \"x\", "
                    "\"Test.OnlyInTheBrokenFile\": \"x\"}}",
                    {"empty key"}}),
    NameOf<BrokenTable>);

TEST_F(LocalizerTest, AnEmptyTextShowsTheKeyLikeAMissingOne) {
  Localizer localizer(*store_, [this](std::string_view l) { log_.emplace_back(l); });
  ASSERT_TRUE(localizer.LoadTable("blank.json",
                                  R"({"language": "English", "terms": {"Game.ComingSoon": ""}})"));
  EXPECT_EQ(localizer.Translate("Game.ComingSoon"), "Game.ComingSoon");
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(LocalizerTest, LaterTableAddsTermsAndReplacesTexts) {
  auto localizer = MakeWithTables();
  localizer->SetCurrentLanguage("Persian");
  ASSERT_NE(localizer->Translate("Game.ComingSoon"), "Game.ComingSoon");
  EXPECT_TRUE(localizer->LoadTable(
      "lang_persian_extra.json",
      R"({"language": "Persian", "terms": {"Game.ComingSoon": "سکه", "Test.Extra": "گرگ"}})"));
  // The new text replaces the one corrected and kept before.
  EXPECT_EQ(localizer->Translate("Game.ComingSoon"), Utf8(u8"\uFEEA\uFB91\uFEB3"));
  EXPECT_EQ(localizer->Translate("Test.Extra"), Utf8(u8"\uFB92\uFEAE\uFB94"));
  EXPECT_FALSE(HasUnshapedArabicLetter(localizer->Translate("Game.Notice.NoEnoughRVP")));
  localizer->SetCurrentLanguage("English");
  EXPECT_EQ(localizer->Translate("Test.Extra"), "Test.Extra");
  EXPECT_EQ(log_.size(), 1u);
}

// A language is right-to-left when its file says so, whatever its name; only its texts are
// corrected.
TEST_F(LocalizerTest, TheTablesDirectionSaysWhichTextsAreCorrected) {
  auto shipped = MakeWithTables();
  EXPECT_TRUE(shipped->IsRightToLeft("Persian"));
  EXPECT_FALSE(shipped->IsRightToLeft("English"));
  EXPECT_FALSE(shipped->IsRightToLeft("Klingon")) << "a language without a table";

  struct Case {
    const char* name;
    std::vector<std::string> tables;  // loaded in order into a fresh localizer
    bool rightToLeft;
  };
  const Case cases[] = {
      {"any name the file calls right-to-left",
       {R"({"language": "Urdu", "direction": "right-to-left", "terms": {"T": "سلام"}})"},
       true},
      {"a file that says nothing is left to right, even named Persian",
       {R"({"language": "Persian", "terms": {"T": "سلام"}})"},
       false},
      {"a later file without a direction keeps the earlier one",
       {R"({"language": "Urdu", "direction": "right-to-left", "terms": {}})",
        R"({"language": "Urdu", "terms": {"T": "سلام"}})"},
       true},
      {"a later file's direction replaces the earlier one",
       {R"({"language": "Urdu", "direction": "right-to-left", "terms": {"T": "سلام"}})",
        R"({"language": "Urdu", "direction": "left-to-right", "terms": {}})"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto localizer = Make();
    for (const std::string& table : c.tables)
      ASSERT_TRUE(localizer->LoadTable("t.json", table));
    const std::string language =
        c.tables.front().find("Urdu") != std::string::npos ? "Urdu" : "Persian";
    localizer->SetCurrentLanguage(language);
    EXPECT_EQ(localizer->IsRightToLeft(language), c.rightToLeft);
    const std::string shown = localizer->Translate("T");
    if (c.rightToLeft) {
      EXPECT_NE(shown, "سلام");
      EXPECT_FALSE(HasUnshapedArabicLetter(shown));
    } else {
      EXPECT_EQ(shown, "سلام");
    }
  }
  // An English text that holds a Persian word is left as written.
  ASSERT_TRUE(
      shipped->LoadTable("t.json", R"({"language": "English", "terms": {"T": "Say سلام"}})"));
  EXPECT_EQ(shipped->Translate("T"), "Say سلام");
}

// What Engine::Service<Localizer>() relies on: the engine's store and log.
TEST(LocalizerMakeDefaultTest, UsesTheEnginesStoreAndLog) {
  struct FakeEngine {
    std::unique_ptr<SettingsStore> store_ = SettingsStore::InMemory();
    std::vector<std::string> lines;
    SettingsStore& store() const { return *store_; }
    void Log(std::string_view line) { lines.emplace_back(line); }
  } engine;
  engine.store().SetString(Localizer::kLanguageKey, "Persian");
  const std::unique_ptr<Localizer> localizer = Localizer::MakeDefault(engine);
  EXPECT_EQ(localizer->CurrentLanguage(), "Persian");
  localizer->Translate("Game.ComingSoon");
  ASSERT_EQ(engine.lines.size(), 1u);
  EXPECT_NE(engine.lines[0].find("Game.ComingSoon"), std::string::npos);
}

TEST(LocalizerWithoutLogTest, WorksWithAnEmptyLogSink) {
  auto store = SettingsStore::InMemory();
  Localizer localizer(*store, {});
  EXPECT_FALSE(localizer.LoadTable("bad.json", "{"));
  EXPECT_EQ(localizer.Translate("Game.ComingSoon"), "Game.ComingSoon");
  localizer.SetCurrentLanguage("");
  EXPECT_EQ(localizer.CurrentLanguage(), "English");
}

}  // namespace
}  // namespace scopeline
