#include "platform/render/atlas.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace scopeline {
namespace {

// Every placed rectangle keeps its size, lies inside the page with its padding, and no two
// padded rectangles share a pixel.
void ExpectSound(const std::vector<AtlasSize>& sizes, const AtlasLayout& layout, int maxSide,
                 int padding) {
  ASSERT_EQ(layout.rects.size(), sizes.size());
  EXPECT_LE(layout.width, maxSide);
  EXPECT_LE(layout.height, maxSide);
  for (size_t i = 0; i < sizes.size(); ++i) {
    const AtlasRect& r = layout.rects[i];
    EXPECT_EQ(r.w, sizes[i].w) << i;
    EXPECT_EQ(r.h, sizes[i].h) << i;
    EXPECT_GE(r.x, padding) << i;
    EXPECT_GE(r.y, padding) << i;
    EXPECT_LE(r.x + r.w + padding, layout.width) << i;
    EXPECT_LE(r.y + r.h + padding, layout.height) << i;
    for (size_t j = i + 1; j < sizes.size(); ++j) {
      const AtlasRect& o = layout.rects[j];
      const bool apart = r.x + r.w + 2 * padding <= o.x || o.x + o.w + 2 * padding <= r.x ||
                         r.y + r.h + 2 * padding <= o.y || o.y + o.h + 2 * padding <= r.y;
      EXPECT_TRUE(apart) << "pictures " << i << " and " << j << " touch";
    }
  }
}

TEST(AtlasLayout, PlacesEverySetApartAndInside) {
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
      {"the game's kinds", {{1920, 1080}, {1024, 1024}, {128, 128}, {128, 128}, {512, 160},
                            {1200, 400}, {256, 512}, {600, 240}}, 4096},
      {"a picture exactly as wide as the page allows", {{252, 10}, {10, 10}}, 256},
      {"many of every shape", mixed, 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto layout = LayoutAtlas(c.sizes, c.maxSide);
    ASSERT_TRUE(layout);
    ExpectSound(c.sizes, *layout, c.maxSide, kAtlasPadding);
  }
}

TEST(AtlasLayout, RefusesWhatDoesNotFit) {
  EXPECT_FALSE(LayoutAtlas({{253, 10}}, 256)) << "wider than the page with its padding";
  EXPECT_FALSE(LayoutAtlas({{10, 253}}, 256)) << "taller than the page with its padding";
  EXPECT_FALSE(LayoutAtlas(std::vector<AtlasSize>(5, {124, 124}), 256)) << "four fit, not five";
  EXPECT_TRUE(LayoutAtlas(std::vector<AtlasSize>(4, {124, 124}), 256));
  EXPECT_FALSE(LayoutAtlas({{0, 10}}, 256)) << "an empty picture";
}

TEST(AtlasIndex, ReadsWhatThePackerWrites) {
  AtlasIndex index;
  index.width = 300;
  index.height = 200;
  index.pictures["coin"] = {2, 2, 128, 128};
  index.pictures["rifle_Sks"] = {134, 2, 160, 50};
  std::string error;
  const auto read = AtlasIndex::Parse(index.ToJson(), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->width, 300);
  EXPECT_EQ(read->height, 200);
  const AtlasRect* sks = read->Find("rifle_Sks");
  ASSERT_TRUE(sks);
  EXPECT_EQ(sks->x, 134);
  EXPECT_EQ(sks->w, 160);
  EXPECT_EQ(sks->h, 50);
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
      {R"({"version":2,"width":8,"height":8,"pictures":{}})", "ui.json: version 2 is not supported"},
      {R"({"version":1,"height":8,"pictures":{}})", "ui.json: missing \"width\""},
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
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
  }
}

TEST(PictureLookup, ReportsEachMissingNameOnce) {
  AtlasIndex index;
  index.width = index.height = 64;
  index.pictures["coin"] = {2, 2, 32, 32};
  std::vector<std::string> lines;
  PictureLookup lookup(index, [&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_TRUE(lookup.Find("coin"));
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(lookup.Find("hold"), nullptr);
    EXPECT_EQ(lookup.Find("lock"), nullptr);
  }
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Picture \"hold\" is not in the atlas; drawing a placeholder");
  EXPECT_EQ(lines[1], "Picture \"lock\" is not in the atlas; drawing a placeholder");
}

}  // namespace
}  // namespace scopeline
