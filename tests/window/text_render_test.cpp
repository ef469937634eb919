// Every text of the game can be drawn: each term of both translation tables, as the Localizer
// hands it over, is rendered, and the font chosen for each of its code points has a glyph for
// it, so no box is ever drawn.

#include <SDL.h>
#include <gtest/gtest.h>

#include "content/data_files.h"
#include "platform/i18n/rtl.h"
#include "platform/render/text_cache.h"
#include "support/temp_folder.h"

namespace scopeline::render {
namespace {

namespace testing = ::scopeline::testing;

class TextRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    fonts = FontSet::Open(error).release();
    ASSERT_NE(fonts, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete fonts;
    fonts = nullptr;
  }
  static FontSet* fonts;
};
FontSet* TextRender::fonts = nullptr;

TEST_F(TextRender, EveryTermOfBothTablesHasEveryGlyphInItsChosenFont) {
  for (const char* table : {"lang_english.json", "lang_persian.json"}) {
    std::string error;
    const auto json = content::LoadJson(table, error);
    ASSERT_TRUE(json) << error;
    int terms = 0;
    for (const auto& [key, value] : json->at("terms").items()) {
      ++terms;
      const std::string shown = StripTags(CorrectRightToLeft(value.get<std::string>()));
      for (bool bold : {false, true}) {
        for (char32_t c : DecodeUtf8(shown)) {
          if (c == '\n' || c == '\t') continue;
          const int chosen = fonts->Choose(c, bold);
          const bool provided = chosen < 0 ? fonts->Provides(Face::kLatin, bold, c)
                                           : fonts->Provides(static_cast<Face>(chosen), bold, c);
          EXPECT_TRUE(provided) << table << " " << key << ": U+" << std::hex
                                << static_cast<uint32_t>(c) << (bold ? " bold" : "");
          if (IsArabicScript(c)) {
            EXPECT_EQ(chosen, static_cast<int>(Face::kArabic)) << key;
          }
        }
        SDL_Surface* s = RenderTextSurface(*fonts, shown, bold, 32, 600.0f, TextAlign::kLeft);
        if (!shown.empty()) {
          ASSERT_NE(s, nullptr) << table << " " << key;
          EXPECT_GT(s->w, 0);
        }
        if (s) SDL_FreeSurface(s);
      }
    }
    EXPECT_GT(terms, 0) << table;
  }
}

TEST_F(TextRender, ALongPersianTextWrapsWithItsFirstWordsOnTheTopLine) {
  const std::string logical = "سکه کافی ندارید و باید بیشتر بازی کنید تا سکه بگیرید";
  const std::string visual = CorrectRightToLeft(logical);
  const auto lines =
      WrapLines(visual, 200.0f, [&](std::string_view t) { return fonts->Measure(t, false, 32); });
  ASSERT_GT(lines.size(), 1u);
  // Put back into reading order, the top line starts the text.
  EXPECT_EQ(lines.front(), CorrectRightToLeft("سکه کافی"));
  // Wider lines are never needed for what fits.
  for (const std::string& line : lines)
    EXPECT_TRUE(fonts->Measure(line, false, 32) <= 200.0f || line.find(' ') == std::string::npos)
        << line;
  // Laid out, every line stands at the right: the surface's right edge has ink on each line.
  SDL_Surface* s = RenderTextSurface(*fonts, visual, false, 32, 200.0f, TextAlign::kRight);
  ASSERT_NE(s, nullptr);
  const int skip = fonts->LineSkip(false, 32);
  EXPECT_EQ(s->h, skip * static_cast<int>(lines.size()));
  SDL_LockSurface(s);
  for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
    int rightmost = -1;
    for (int y = line * skip; y < (line + 1) * skip; ++y) {
      const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
      for (int x = 0; x < s->w; ++x) {
        if (row[x * 4 + 3] > 128) rightmost = std::max(rightmost, x);
      }
    }
    EXPECT_GE(rightmost, s->w - 6) << "line " << line << " is not right-aligned";
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
}

TEST_F(TextRender, LinesStandAsFarApartAsTheFacesTheTextUses) {
  // Persian's face stands taller than Latin's: an English text spaced for it reads as
  // double-spaced, and a narrow card's label runs out of its box.
  const int latin = fonts->LineSkip(Face::kLatin, false, 19);
  const int arabic = fonts->LineSkip(Face::kArabic, false, 19);
  ASSERT_LT(latin, arabic);
  struct Case {
    std::string text;
    int skip;
  } cases[] = {
      {"Your daily chest is ready to open!", latin},
      {CorrectRightToLeft("صندوقچه جایزه روزانه آماده باز شدن است!"), arabic},
      {"Day " + CorrectRightToLeft("روز") + " 7", arabic},  // one line of both
  };
  for (const Case& c : cases) {
    const auto lines = WrapLines(c.text, 147.0f, [&](std::string_view t) {
      return fonts->Measure(t, false, 19);
    });
    SDL_Surface* s = RenderTextSurface(*fonts, c.text, false, 19, 147.0f, TextAlign::kCenter);
    ASSERT_NE(s, nullptr) << c.text;
    EXPECT_EQ(s->h, c.skip * static_cast<int>(lines.size())) << c.text;
    SDL_FreeSurface(s);
  }
}

TEST_F(TextRender, AMissingFontNamesThePackage) {
  testing::TempFolder empty;
  std::string error;
  EXPECT_EQ(FontSet::Open({empty.path()}, error), nullptr);
  EXPECT_NE(error.find("NotoSans-Regular.ttf"), std::string::npos) << error;
  EXPECT_NE(error.find("fonts-noto-core"), std::string::npos) << error;
}

}  // namespace
}  // namespace scopeline::render
