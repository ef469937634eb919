// The model files: the shipped ones load, and a broken one says what is wrong and where.

#include "content/models.h"

#include <gtest/gtest.h>

#include <optional>

namespace scopeline::content {
namespace {

TEST(Models, TheShippedModelsLoadWithTheirLimbsAndMuzzle) {
  Engine engine;
  const Model* soldier = FindModel(engine, "soldier");
  ASSERT_NE(soldier, nullptr);
  for (const char* limb : {"leftArm", "rightArm", "leftLeg", "rightLeg"})
    EXPECT_TRUE(soldier->limbs.contains(limb)) << limb;
  EXPECT_EQ(soldier->muzzleOn, "rightArm");
  // An unknown name gives null, not an empty model, so callers must test the pointer before using
  // it.
  EXPECT_EQ(FindModel(engine, "no such model"), nullptr);
  // The starting rifle is drawn with a model of another name, while "m24" maps to itself.
  EXPECT_EQ(RifleModelName("StartRifle"), "awmro91");
  EXPECT_EQ(RifleModelName("m24"), "m24");
}

// Each engine keeps its own models: asking for another run's never reloads (and frees) the
// models a run already holds, and a new engine, even one made where an old one was, loads anew.
TEST(Models, EachEngineKeepsItsOwnModels) {
  // Held in an optional so that the engine can be destroyed and another built in the same storage
  // later in the test.
  std::optional<Engine> first;
  first.emplace();
  Engine other;
  const Model* mine = FindModel(*first, "soldier");
  ASSERT_NE(mine, nullptr);
  // Copied as a number, since `mine` itself cannot be read once the first engine is gone.
  const size_t limbs = mine->limbs.size();
  const Model* theirs = FindModel(other, "soldier");
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(mine->limbs.size(), limbs) << "still the first run's model";
  EXPECT_EQ(FindModel(*first, "soldier"), mine) << "loaded once per run";
  // Kept for comparing addresses and not dereferenced after the reset.
  const Engine* at = &*first;
  first.reset();
  EXPECT_EQ(FindModel(other, "soldier"), theirs);
  // emplace builds the new engine inside the optional, at the old address. Models looked up by
  // engine address alone would hand back those of the destroyed engine; the ASSERT below confirms
  // that the addresses do match.
  first.emplace();
  ASSERT_EQ(&*first, at);
  const Model* again = FindModel(*first, "soldier");
  ASSERT_NE(again, nullptr);
  // The limbs are compared, not the pointers: the allocator may place the new model where the old
  // one was, so equal or different addresses would prove nothing.
  EXPECT_EQ(again->limbs.size(), limbs);
}

TEST(Models, ABrokenModelSaysWhatIsWrongAndWhere) {
  struct Case {
    const char* json;
    const char* error;
  };
  // The messages are compared whole. An unknown mesh and a centre of two numbers share one message
  // that lists all a part needs. A value of the wrong kind, such as the mesh 5, gives the JSON
  // library's own words after the file name, without the part's index.
  const Case cases[] = {
      {R"({"limbs": {}})", "models/x.json: needs a list \"parts\""},
      {R"({"parts": [{"mesh": "cone", "center": [0, 0, 0], "size": [1, 1, 1]}]})",
       "models/x.json, parts[0]: needs a \"mesh\" (box, prism, capsule, sphere, cylinder), a "
       "\"center\" and a \"size\""},
      {R"({"parts": [{"mesh": "box", "center": [0, 0], "size": [1, 1, 1]}]})",
       "models/x.json, parts[0]: needs a \"mesh\" (box, prism, capsule, sphere, cylinder), a "
       "\"center\" and a \"size\""},
      {R"({"parts": [{"mesh": "box", "center": [0, 0, 0], "size": [1, 1, 1], "on": "tail"}]})",
       "models/x.json, parts[0]: \"on\" names no limb: tail"},
      {R"({"limbs": {"arm": [0, "up", 0]}, "parts": []})",
       "models/x.json: limb \"arm\" needs a pivot of three numbers"},
      {R"({"parts": [{"mesh": 5, "center": [0, 0, 0], "size": [1, 1, 1]}]})",
       "models/x.json: type must be string, but is number"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The third argument is the place that opens each message; the rifle table passes a longer one
    // that names the row.
    EXPECT_FALSE(ReadModel("x", nlohmann::json::parse(c.json), "models/x.json", error)) << c.json;
    EXPECT_EQ(error, c.error);
  }
  // The counterpart to the cases: a part may hang on "arm" because "limbs" declares it, with a
  // pivot of three numbers.
  std::string error;
  const auto good = ReadModel("x", nlohmann::json::parse(R"({"limbs": {"arm": [0, 1, 0]},
        "parts": [{"name": "hand", "on": "arm", "mesh": "sphere", "center": [0, -0.5, 0],
                   "size": [0.1, 0.1, 0.1], "color": "#FF0000"}]})"),
                              "models/x.json", error);
  ASSERT_TRUE(good) << error;
  ASSERT_EQ(good->parts.size(), 1u);
  EXPECT_EQ(good->parts[0].mesh, MeshKind::kSphere);
  EXPECT_EQ(good->limbs.at("arm"), Vec3(0, 1, 0));
}

// The hash is required, followed by six hex digits in either case. Five digits or a letter past F
// give no colour, not a partly read one.
TEST(Models, ColoursAreReadAsTheArtWritesThem) {
  EXPECT_EQ(ParseColor("#F2A81D"), Color::Hex(0xF2A81D));
  EXPECT_EQ(ParseColor("#f2a81d"), Color::Hex(0xF2A81D));
  EXPECT_FALSE(ParseColor("F2A81D"));
  EXPECT_FALSE(ParseColor("#F2A81"));
  EXPECT_FALSE(ParseColor("#F2A81G"));
}

}  // namespace
}  // namespace scopeline::content
