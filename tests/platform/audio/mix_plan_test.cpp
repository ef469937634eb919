/*
 * Checks a mix plan by pure calculation, with no engine or sound device. A clip's name picks a
 * loudness class, and the class's At turns a distance and a pan into a gain, a low-pass cutoff and
 * a pan. Plans that break a rule must be refused with a message naming the place.
 */
#include "platform/audio/mix_plan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace scopeline::audio {
namespace {

// Near to far is four doublings, 10 to 160, and the cutoff falls by four halvings, 16000 to 1000,
// so it halves whenever the distance doubles. The floor is counted from the peak: -6 and -20 give
// -26 dB. Shot_Special2 matches both patterns, which puts the length rule to the test.
constexpr const char* kPlan = R"({"version":1, "default":"effect",
  "classes":{
    "shot":{"peak":-2},
    "far":{"peak":-6, "distance":{"near":10, "far":160, "cutoffNear":16000, "cutoffFar":1000, "floor":-20}},
    "effect":{"peak":-12},
    "bed":{"peak":-20, "bus":"music"}},
  "clips":{"Shot_*":"shot", "Shot_Special*":"bed", "Shot_exact":"effect", "Enemy":"far", "Theme":"bed"}})";

MixPlan Plan() {
  std::string error;
  auto plan = MixPlan::Parse(kPlan, error);
  EXPECT_TRUE(plan) << error;
  return *plan;
}

// Turns a gain back into decibels, so that 1 gives 0 and 0.5 gives -6.02; the gain must be above
// zero.
float Db(float gain) { return 20.0f * std::log10(gain); }

TEST(MixPlan, EveryClipHasAClass) {
  const MixPlan plan = Plan();
  const struct {
    const char* clip;
    const char* cls;
  } kCases[] = {
      {"Shot_m24", "shot"},          // by its pattern
      {"Shot_exact", "effect"},      // an exact name wins over a pattern
      {"Shot_Special2", "bed"},      // the longer pattern wins
      {"Enemy", "far"},
      {"Theme", "bed"},
      {"SomethingNew", "effect"},    // not named: the default
      {"Shot", "effect"},            // the pattern wants its underscore
  };
  for (const auto& c : kCases) EXPECT_EQ(plan.ClassNameOf(c.clip), c.cls) << c.clip;
  EXPECT_EQ(plan.ClassOf("Theme").bus, Bus::kMusic);
  EXPECT_EQ(plan.ClassOf("Shot_m24").bus, Bus::kEffects);
  EXPECT_NEAR(Db(plan.ClassOf("Shot_m24").At(0, 0).gain), -2.0f, 1e-4f);
}

TEST(MixPlan, AFarSoundIsFainterAndDullerTheFartherItIs) {
  const MixPlan plan = Plan();
  const LoudnessClass& far = plan.ClassOf("Enemy");
  const Placement close = far.At(5, 0.3f);
  EXPECT_NEAR(Db(close.gain), -6.0f, 1e-3f) << "within `near`, at its peak";
  EXPECT_NEAR(close.lowpass, 16000.0f, 1.0f);
  EXPECT_FLOAT_EQ(close.pan, 0.3f);
  const float halved = Db(0.5f);  // -6.02 dB
  EXPECT_NEAR(Db(far.At(20, 0).gain), -6.0f + halved, 0.001f) << "6 dB each time the distance doubles";
  EXPECT_NEAR(Db(far.At(40, 0).gain), -6.0f + 2 * halved, 0.001f);
  // The fade alone would take off 20*log10(400/10), about 32 dB, so the floor of -20 takes over.
  EXPECT_NEAR(Db(far.At(400, 0).gain), -26.0f, 0.01f) << "never below its floor";
  EXPECT_NEAR(far.At(160, 0).lowpass, 1000.0f, 1.0f);
  // 40 is two doublings past near, so 16000 is halved twice.
  EXPECT_NEAR(far.At(40, 0).lowpass, 4000.0f, 1.0f) << "halfway on a log scale";
  EXPECT_NEAR(far.At(1000, 0).lowpass, 1000.0f, 1.0f);
  // Starts at near, where the cutoff is still at its highest, so even the first step to 15 must
  // lower it. The walk ends at far, past which the cutoff stays put.
  float last = far.At(10, 0).lowpass;
  for (float d = 15; d <= 160; d += 5) {
    EXPECT_LT(far.At(d, 0).lowpass, last) << d;
    last = far.At(d, 0).lowpass;
  }
  // A class without a fade plays at its level wherever it is.
  EXPECT_NEAR(Db(plan.ClassOf("Shot_m24").At(300, 0).gain), -2.0f, 1e-4f);
  EXPECT_EQ(plan.ClassOf("Shot_m24").At(300, 0).lowpass, 0.0f);
}

TEST(MixPlan, BadPlansSayWhatAndWhere) {
  // The messages are compared whole, so a change of wording fails here. With empty classes the
  // default names nothing either, and the complaint about classes is the one expected.
  const struct {
    const char* json;
    const char* error;
  } kCases[] = {
      {R"({"version":2,"default":"a","classes":{"a":{"peak":-1}}})",
       "mix.json: the file: \"version\" must be 1"},
      {R"({"version":1,"default":"b","classes":{"a":{"peak":-1}}})",
       "mix.json: the file: \"default\" must name one of the classes"},
      {R"({"version":1,"default":"a","classes":{}})",
       "mix.json: the file: \"classes\" must be an object of named loudness classes"},
      {R"({"version":1,"default":"a","classes":{"a":{}}})", "mix.json: class \"a\": missing \"peak\""},
      {R"({"version":1,"default":"a","classes":{"a":{"peak":3}}})",
       "mix.json: class \"a\": \"peak\" must be a number from -60 to 0"},
      {R"({"version":1,"default":"a","classes":{"a":{"peak":-1,"loud":1}}})",
       "mix.json: class \"a\": unknown field \"loud\""},
      {R"({"version":1,"default":"a","classes":{"a":{"peak":-1,"bus":"voice"}}})",
       "mix.json: class \"a\": \"bus\" must be effects or music"},
      {R"({"version":1,"default":"a","classes":{"a":{"peak":-1,"distance":{"near":50,"far":20}}}})",
       "mix.json: class \"a\" distance: \"far\" must lie beyond \"near\""},
      {R"({"version":1,"default":"a","classes":{"a":{"peak":-1}},"clips":{"Hit":"b"}})",
       "mix.json: clip \"Hit\": must name one of the classes"},
  };
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_FALSE(MixPlan::Parse(c.json, error)) << c.json;
    EXPECT_EQ(error, c.error) << c.json;
  }
  std::string error;
  // For JSON that breaks off, just the file name is required, so the rest of the wording is free.
  EXPECT_FALSE(MixPlan::Parse("{\"version\":1,", error));
  EXPECT_NE(error.find("mix.json"), std::string::npos) << error;
}

}  // namespace
}  // namespace scopeline::audio
