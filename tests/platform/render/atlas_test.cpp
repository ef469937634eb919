/*
 * Tests the layout of pictures on atlas pages, the JSON index that records where they went, and
 * the lookup that drawing code uses by name. Layout results go through one shared geometric check,
 * so most cases need no expected coordinates; exact page counts are asserted only where the sizes
 * force them. The index is tested by writing and rereading it, then by a table of broken texts
 * matched against the start of their error messages. The lookup runs on a hand-built index with a
 * callback that collects its reports.
 */
#include "platform/render/atlas.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace scopeline {
namespace {

// Every placed rectangle keeps its size, lies inside its page with its padding, no page is
// larger than allowed, and no two padded rectangles of a page share a pixel.
void ExpectSound(const std::vector<AtlasSize>& sizes, const AtlasLayout& layout, int maxSide,
                 int padding) {
  // The loop below reads rects by the index of sizes, so a count mismatch has to stop here. In a
  // void helper, ASSERT returns only from the helper: the calling test carries on.
  ASSERT_EQ(layout.rects.size(), sizes.size());
  for (const AtlasPage& page : layout.pages) {
    EXPECT_LE(page.width, maxSide);
    EXPECT_LE(page.height, maxSide);
  }
  for (size_t i = 0; i < sizes.size(); ++i) {
    const AtlasRect& r = layout.rects[i];
    // The cast turns a negative page into a huge number, so this one comparison rejects both ends
    // before the page is indexed.
    ASSERT_LT(static_cast<size_t>(r.page), layout.pages.size()) << i;
    const AtlasPage& page = layout.pages[static_cast<size_t>(r.page)];
    // Matching width to width and height to height also rules out a picture turned on its side to
    // fit.
    EXPECT_EQ(r.w, sizes[i].w) << i;
    EXPECT_EQ(r.h, sizes[i].h) << i;
    EXPECT_GE(r.x, padding) << i;
    EXPECT_GE(r.y, padding) << i;
    EXPECT_LE(r.x + r.w + padding, page.width) << i;
    EXPECT_LE(r.y + r.h + padding, page.height) << i;
    for (size_t j = i + 1; j < sizes.size(); ++j) {
      const AtlasRect& o = layout.rects[j];
      // Each rectangle brings its own padding, so neighbours need twice the padding between them
      // on at least one axis. With a padding of 2, a picture at x = 2 and 128 wide lets the next
      // one start at 2 + 128 + 4 = 134.
      const bool apart = r.page != o.page || r.x + r.w + 2 * padding <= o.x ||
                         o.x + o.w + 2 * padding <= r.x || r.y + r.h + 2 * padding <= o.y ||
                         o.y + o.h + 2 * padding <= r.y;
      EXPECT_TRUE(apart) << "pictures " << i << " and " << j << " touch";
    }
  }
}

TEST(AtlasLayout, PlacesEverySetApartAndInside) {
  // The fixed seed repeats the same sizes on every run with a given standard library, so a failure
  // can be reproduced.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> side(1, 300);
  std::vector<AtlasSize> mixed;
  for (int i = 0; i < 200; ++i) mixed.push_back({side(random), side(random)});
  const struct {
    const char* name;
    std::vector<AtlasSize> sizes;
    int maxSide;
  } cases[] = {
      {"one", {{128, 128}}, 256},
      {"the game's kinds", {{1920, 1080}, {1920, 1080}, {1024, 1024}, {128, 128}, {128, 128},
                            {512, 160}, {1200, 400}, {256, 512}, {600, 240}}, kAtlasPageSide},
      {"a picture exactly as wide as the page allows", {{252, 10}, {10, 10}}, 256},
      {"many of every shape", mixed, kAtlasPageSide},
      {"more than one page holds", std::vector<AtlasSize>(9, {124, 124}), 256},
  };
  for (const auto& c : cases) {
    // Adds the case's name to failures raised inside ExpectSound, which otherwise show only
    // picture numbers.
    SCOPED_TRACE(c.name);
    const auto layout = LayoutAtlas(c.sizes, c.maxSide);
    ASSERT_TRUE(layout);
    ExpectSound(c.sizes, *layout, c.maxSide, kAtlasPadding);
  }
  // Two full-screen pictures take a page each; the small ones stand together on the last.
  const auto game = LayoutAtlas(cases[1].sizes, kAtlasPageSide);
  ASSERT_TRUE(game);
  EXPECT_EQ(game->pages.size(), 3u);
  // The rectangles keep the order of the sizes passed in, so 2 is the first picture after the two
  // full-screen ones. This check and the next pick cases by position: reordering the table breaks
  // them.
  for (size_t i = 2; i < cases[1].sizes.size(); ++i) EXPECT_EQ(game->rects[i].page, 2) << i;
  // With a padding of 2, each takes 124 + 4 = 128 a side, so a 256 page holds two by two. Nine
  // pictures then fill two pages and leave one on a third.
  const auto nine = LayoutAtlas(cases[4].sizes, 256);
  ASSERT_TRUE(nine);
  EXPECT_EQ(nine->pages.size(), 3u) << "four a page";
}

TEST(AtlasLayout, RefusesWhatDoesNotFit) {
  // 253 + 2 + 2 = 257, one more than the page; the 252 in the table above is the largest that
  // fits.
  EXPECT_FALSE(LayoutAtlas({{253, 10}}, 256)) << "wider than the page with its padding";
  EXPECT_FALSE(LayoutAtlas({{10, 253}}, 256)) << "taller than the page with its padding";
  EXPECT_FALSE(LayoutAtlas({{0, 10}}, 256)) << "an empty picture";
}

TEST(AtlasIndex, ReadsWhatThePackerWrites) {
  AtlasIndex index;
  index.pages = {{300, 200}, {1924, 1084}};
  // The values are x, y, w, h and page. The next picture starts at 134, as the padded layout would
  // put it.
  index.pictures["coin"] = {2, 2, 128, 128, 0};
  index.pictures["rifle_Sks"] = {134, 2, 160, 50, 0};
  index.pictures["hold"] = {2, 2, 1920, 1080, 1};
  std::string error;
  const auto read = AtlasIndex::Parse(index.ToJson(), error);
  ASSERT_TRUE(read) << error;
  ASSERT_EQ(read->pages.size(), 2u);
  EXPECT_EQ(read->pages[0].width, 300);
  EXPECT_EQ(read->pages[1].height, 1084);
  const AtlasRect* sks = read->Find("rifle_Sks");
  ASSERT_TRUE(sks);
  EXPECT_EQ(sks->x, 134);
  EXPECT_EQ(sks->w, 160);
  EXPECT_EQ(sks->h, 50);
  EXPECT_EQ(sks->page, 0);
  EXPECT_EQ(read->Find("hold")->page, 1);
  EXPECT_EQ(AtlasIndex::PageFile(0), "ui.png");
  EXPECT_EQ(AtlasIndex::PageFile(2), "ui-2.png");
  // An index of one page, as the packer wrote them before pages, still reads.
  const auto old = AtlasIndex::Parse(
      R"({"version":1,"width":64,"height":32,"pictures":{"coin":{"x":2,"y":2,"w":20,"h":20}}})",
      error);
  ASSERT_TRUE(old) << error;
  // The old form has one width and height at the top level and no page in its pictures, so the
  // reader has to make one page of it and put each picture on page 0.
  ASSERT_EQ(old->pages.size(), 1u);
  EXPECT_EQ(old->pages[0].width, 64);
  EXPECT_EQ(old->Find("coin")->page, 0);
  EXPECT_EQ(read->Find("rifle_sks"), nullptr) << "names are exact";
  EXPECT_EQ(read->Find("missing"), nullptr);
}

TEST(AtlasIndex, MalformedIndexSaysWhatAndWhere) {
  const struct {
    const char* json;
    const char* error;
  } cases[] = {
      {"{\"version\":1,\n \"width\": 10,, }", "ui.json line 2, column 14: "},
      {"[]", "ui.json: the index must be an object"},
      {R"({"version":3,"width":8,"height":8,"pictures":{}})", "ui.json: version 3 is not supported"},
      {R"({"version":2,"width":8,"height":8,"pictures":{}})", "ui.json: \"pages\" must be a list"},
      {R"({"version":2,"pages":[{"width":8}],"pictures":{}})", "ui.json: page 0: missing \"height\""},
      {R"({"version":2,"pages":[{"width":8,"height":8}],"pictures":{"coin":{"x":0,"y":0,"w":4,"h":4}}})",
       "ui.json: picture \"coin\": missing \"page\""},
      {R"({"version":2,"pages":[{"width":8,"height":8}],"pictures":{"coin":{"page":1,"x":0,"y":0,"w":4,"h":4}}})",
       "ui.json: picture \"coin\": is on page 1, and there are 1"},
      {R"({"version":1,"height":8,"pictures":{}})", "ui.json: missing \"width\""},
      {R"({"version":1,"width":30000,"height":30000,"pictures":{}})",
       "ui.json: a page of 30000x30000 is larger than the largest the game makes (2048 a side)"},
      {R"({"version":2,"pages":[{"width":2048,"height":2048},{"width":8,"height":2049}],"pictures":{}})",
       "ui.json: page 1: a page of 8x2049 is larger than the largest"},
      {R"({"version":1,"width":8.5,"height":8,"pictures":{}})",
       "ui.json: \"width\" must be a whole number"},
      {R"({"version":1,"width":8,"height":8})", "ui.json: \"pictures\" must be an object"},
      {R"({"version":1,"width":8,"height":8,"pictures":{"coin":[1,2,3,4]}})",
       "ui.json: picture \"coin\": must be an object"},
      {R"({"version":1,"width":8,"height":8,"pictures":{"coin":{"x":0,"y":0,"w":4}}})",
       "ui.json: picture \"coin\": missing \"h\""},
      {R"({"version":1,"width":8,"height":8,"pictures":{"coin":{"x":-1,"y":0,"w":4,"h":4}}})",
       "ui.json: picture \"coin\": \"x\" is out of range (-1)"},
      {R"({"version":1,"width":8,"height":8,"pictures":{"coin":{"x":6,"y":0,"w":4,"h":4}}})",
       "ui.json: picture \"coin\": lies outside the 8x8 page"},
      {R"({"version":1,"width":8,"height":8,"pictures":{"coin":{"x":0,"y":0,"w":0,"h":4}}})",
       "ui.json: picture \"coin\": is empty"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(AtlasIndex::Parse(c.json, error)) << c.json;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It lets the table leave out the tail of a message, such as the parser's own wording
    // after the line and column.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
  }
}

TEST(PictureLookup, ReportsEachMissingNameOnce) {
  AtlasIndex index;
  index.pages = {{64, 64}};
  index.pictures["coin"] = {2, 2, 32, 32};
  std::vector<std::string> lines;
  // The line arrives as a view, so it is copied into a string that outlives the call.
  PictureLookup lookup(index, [&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_TRUE(lookup.Find("coin"));
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(lookup.Find("hold"), nullptr);
    EXPECT_EQ(lookup.Find("lock"), nullptr);
  }
  // Six misses over three frames give two lines, in the order the names were first missed, and the
  // successful search for the coin adds none.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Picture \"hold\" is not in the atlas; drawing a placeholder");
  EXPECT_EQ(lines[1], "Picture \"lock\" is not in the atlas; drawing a placeholder");
}

}  // namespace
}  // namespace scopeline
