// The renderer's files as a player's folders may hold them: a font or a file of the picture
// atlas that is a folder, a FIFO, damaged or far too large. Each gives one clear line and the
// fallback the game has (the next font folder, the placeholders); none blocks the start or
// takes the memory it claims.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/fonts.h"
#include "platform/render/page_bands.h"
#include "platform/render/quad_plan.h"
#include "platform/render/renderer.h"
#include "platform/render/shipped_files.h"
#include "support/temp_folder.h"

namespace scopeline::render {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

constexpr const char* kFonts[] = {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf",
                                  "NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"};

// What can be in a file's place instead of the file.
struct Bad {
  const char* name;
  std::function<void(const fs::path&)> make;
};
const std::vector<Bad>& BadFiles() {
  static const std::vector<Bad> bad = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"damaged bytes", [](const fs::path& p) { WriteFile(p, "not a font, not a picture"); }},
      {"NULs", [](const fs::path& p) { WriteFile(p, std::string(5000, '\0')); }},
      {"a huge file", [](const fs::path& p) {
         WriteFile(p, "x");
         ASSERT_EQ(truncate(p.c_str(), off_t{3} << 30), 0);  // sparse: 3 GB that take no disk
       }},
  };
  return bad;
}

// The build ships its own copies of the fonts, and they come before the system's folders.
TEST(FontFiles, TheGameOpensTheFontsItShipsBeforeTheSystems) {
  const fs::path shipped(SCOPELINE_TEST_FONTS);
  for (const char* name : kFonts) ASSERT_TRUE(fs::is_regular_file(shipped / name)) << name;
  std::string error;
  EXPECT_TRUE(FontSet::Open({shipped}, error)) << error;
  const std::vector<fs::path> folders = FontSet::SearchFolders();
  const auto at = [&](const fs::path& f) { return std::find(folders.begin(), folders.end(), f); };
  ASSERT_NE(at(ShippedFolder() / "fonts"), folders.end());
  EXPECT_LT(at(ShippedFolder() / "fonts"), at("/usr/share/fonts/truetype/noto"));
}

TEST(FontFiles, AFontThatCannotBeUsedFallsThroughToTheNextFolder) {
  std::vector<fs::path> system = FontSet::SearchFolders();
  for (const Bad& bad : BadFiles()) {
    SCOPED_TRACE(bad.name);
    TempFolder own;
    for (const char* font : kFonts)
      bad.make(own / font);
    std::vector<fs::path> folders = {own.path()};
    folders.insert(folders.end(), system.begin(), system.end());
    std::vector<std::string> lines;
    std::string error;
    auto fonts = FontSet::Open(folders, error, [&](std::string_view l) { lines.emplace_back(l); });
    ASSERT_TRUE(fonts) << error;
    ASSERT_EQ(lines.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(lines[i].rfind("fonts: " + (own / kFonts[i]).string() + " cannot be used (", 0),
                0u)
          << lines[i];
      EXPECT_NE(lines[i].find("); looking further"), std::string::npos) << lines[i];
    }
    // With no other folder, the game says it has no font it can use.
    lines.clear();
    EXPECT_FALSE(FontSet::Open({own.path()}, error, [&](std::string_view l) { lines.emplace_back(l); }));
    EXPECT_NE(error.find("NotoSans-Regular.ttf has no copy that can be used"), std::string::npos)
        << error;
    EXPECT_EQ(lines.size(), 1u);
  }
}

class AtlasFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path built(SCOPELINE_TEST_ATLAS);
    if (!fs::exists(built / "ui.json")) GTEST_SKIP() << "this build made no atlas";
    for (const auto& entry : fs::directory_iterator(built))
      fs::copy_file(entry.path(), folder.path() / entry.path().filename());
    std::string error;
    ASSERT_TRUE(PictureAtlas::Load(folder.path(), error)) << error;
  }
  // Loads the atlas, which must fail; its line.
  std::string Refused() {
    std::string error;
    EXPECT_FALSE(PictureAtlas::Load(folder.path(), error));
    return error;
  }
  TempFolder folder;
};

TEST_F(AtlasFiles, AnIndexOrPageThatIsNotAFileIsRefusedWithALine) {
  for (const char* name : {"ui.json", "ui.png"}) {
    const fs::path file = folder / name;
    const std::string good = ReadFile(file);
    for (const Bad& bad : BadFiles()) {
      SCOPED_TRACE(std::string(name) + " is " + bad.name);
      fs::remove(file);
      bad.make(file);
      const std::string line = Refused();
      EXPECT_EQ(line.rfind("pictures: ", 0), 0u) << line;
      EXPECT_NE(line.find(file.string()), std::string::npos) << line;
      fs::remove_all(file);
      WriteFile(file, good);
    }
  }
}

// A page is refused before it is decoded when the index or the picture's own header claims it
// is larger than the largest page the game makes.
TEST_F(AtlasFiles, AnOversizedPageIsRefusedBeforeItIsDecoded) {
  const fs::path index = folder / "ui.json";
  const fs::path page = folder / "ui.png";
  const std::string goodIndex = ReadFile(index);
  const std::string goodPage = ReadFile(page);

  std::string big = goodIndex;
  const size_t width = big.find("\"width\"");
  ASSERT_NE(width, std::string::npos);
  const size_t value = big.find_first_of("0123456789", width);
  big.replace(value, big.find_first_not_of("0123456789", value) - value, "30000");
  WriteFile(index, big);
  EXPECT_NE(Refused().find("is larger than the largest the game makes (2048 a side)"),
            std::string::npos);
  WriteFile(index, goodIndex);

  // A PNG whose header says 30000x30000: its few bytes would decode into 3.6 GB.
  std::string claims = goodPage;
  ASSERT_GE(claims.size(), 24u);
  for (size_t at : {size_t{16}, size_t{20}}) {
    const unsigned char side[4] = {0x00, 0x00, 0x75, 0x30};  // 30000
    for (size_t k = 0; k < 4; ++k) claims[at + k] = static_cast<char>(side[k]);
  }
  WriteFile(page, claims);
  EXPECT_NE(Refused().find("ui.png is not the size its index gives"), std::string::npos);
}

// A page decoded a band at a time gives the texels the whole decoding gives, row for row, in
// bands of any height (the last one short), and the large pictures' summaries made from the
// bands are those made from the whole page.
TEST_F(AtlasFiles, APageDecodedInBandsIsThePageDecodedWhole) {
  std::string error;
  const auto atlas = PictureAtlas::Load(folder.path(), error);
  ASSERT_TRUE(atlas) << error;
  for (size_t page = 0; page < atlas->index.pages.size(); ++page) {
    const AtlasPage& size = atlas->index.pages[page];
    const auto whole = atlas->Decode(page, error);
    ASSERT_TRUE(whole) << error;
    std::vector<std::pair<AtlasRect, PictureSummary>> summaries;
    for (const auto& [name, r] : atlas->index.pictures) {
      if (static_cast<size_t>(r.page) == page) summaries.emplace_back(r, PictureSummary(r));
    }
    for (const int bandRows : {64, 7, size.height + 5}) {
      SCOPED_TRACE(atlas->files[page] + " in bands of " + std::to_string(bandRows));
      std::vector<uint8_t> joined;
      int next = 0;
      const bool decoded = DecodeRgbaInBands(
          atlas->pngs[page], size.width, size.height, bandRows,
          [&](int y, int rows, const uint8_t* rgba) {
            EXPECT_EQ(y, next);
            EXPECT_EQ(rows, std::min(bandRows, size.height - y));
            next = y + rows;
            joined.insert(joined.end(), rgba, rgba + static_cast<size_t>(rows) * size.width * 4);
            if (bandRows != 7) return;
            for (auto& [r, summary] : summaries) {
              for (int k = 0; k < rows; ++k)
                summary.AddRow(rgba + static_cast<size_t>(k) * size.width * 4, y + k);
            }
          });
      ASSERT_TRUE(decoded);
      EXPECT_EQ(next, size.height);
      EXPECT_TRUE(joined == *whole) << "the bands' texels differ from the whole page's";
    }
    for (auto& [r, summary] : summaries) {
      const PictureCells fromBands = summary.Done();
      const PictureCells fromWhole = SummarisePicture(whole->data(), size.width, r);
      EXPECT_EQ(fromBands.kinds, fromWhole.kinds);
      EXPECT_EQ(fromBands.colours, fromWhole.colours);
      EXPECT_EQ(fromBands.columns, fromWhole.columns);
    }
  }
}

// Bytes the bands do not take give false, whatever was already handed over: the caller then
// decodes the page whole, which says what is wrong.
TEST_F(AtlasFiles, APageTheBandsDoNotTakeIsRefused) {
  std::string error;
  const auto atlas = PictureAtlas::Load(folder.path(), error);
  ASSERT_TRUE(atlas) << error;
  const std::string& good = atlas->pngs[0];
  const AtlasPage& size = atlas->index.pages[0];
  std::string truncated = good.substr(0, good.size() / 2);
  std::string damaged = good;
  damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x5a);
  std::string rgb = good;  // the header says RGB (its checksum no longer matches)
  rgb[25] = 2;
  std::string noEnd = good.substr(0, good.size() - 12);  // IEND cut off
  const struct {
    const char* what;
    std::string bytes;
    int width, height;
  } cases[] = {
      {"half the bytes", truncated, size.width, size.height},
      {"a damaged byte", damaged, size.width, size.height},
      {"another colour type", rgb, size.width, size.height},
      {"no end", noEnd, size.width, size.height},
      {"another width", good, size.width - 1, size.height},
      {"another height", good, size.width, size.height + 1},
      {"no PNG", std::string("not a picture"), size.width, size.height},
      {"nothing", std::string(), size.width, size.height},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(DecodeRgbaInBands(c.bytes, c.width, c.height, 64,
                                   [](int, int, const uint8_t*) {}));
  }
}

}  // namespace
}  // namespace scopeline::render
