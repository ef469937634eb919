/*
 * Parses small JSON recipes, renders them to 16-bit samples and checks the sound by measurement:
 * zero crossings for pitch, peak for level and steps between neighbouring samples for roughness
 * and clicks. Parsed wraps one clip in the smallest valid book, and Render turns the resulting
 * Recipe into the samples that the helpers examine. The last test stays with the parser and
 * compares the start of its error messages for recipes it must refuse.
 */
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace scopeline::audio {
namespace {

// The clip is named "c" and is also the fallback, since a book must name one of its clips there.
// If parsing fails, the test is marked failed with the parser's message and goes on with an empty
// Recipe instead of dereferencing a missing book.
Recipe Parsed(const std::string& clip) {
  std::string error;
  const auto book = SoundBook::Parse(
      R"({"version":1,"fallback":"c","clips":{"c":)" + clip + "}}", error);
  EXPECT_TRUE(book) << error;
  return book ? *book->Find("c") : Recipe{};
}

int Peak(const std::vector<int16_t>& s) {
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

// The subtraction is done in int, so even a jump from -32768 to 32767 does not overflow. The step
// from the last sample back to the first is not included, and fewer than two samples give 0.
int LargestStep(const std::vector<int16_t>& s) {
  int step = 0;
  for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
  return step;
}

// Rising zero crossings in [from, to) samples, as a frequency.
float MeasuredFrequency(const std::vector<int16_t>& s, size_t from, size_t to) {
  // `to` must be greater than `from`. The window limits the precision: over 4410 samples at 44100
  // per second one crossing is worth 10 Hz, so 21 of them read as 210 Hz. The tolerances of the
  // callers have to allow for that.
  int rises = 0;
  for (size_t i = from + 1; i < to; ++i) rises += s[i - 1] < 0 && s[i] >= 0;
  return static_cast<float>(rises) * kSampleRate / static_cast<float>(to - from);
}

TEST(Synth, ToneHasItsPitchAndGlides) {
  const auto steady = Render(Parsed(R"({"length":1,"layers":[{"wave":"sine","freq":440}]})"));
  ASSERT_EQ(steady.size(), 44100u);
  EXPECT_NEAR(MeasuredFrequency(steady, 0, steady.size()), 440.0f, 2.0f);

  const auto glide = Render(
      Parsed(R"({"length":1,"layers":[{"wave":"square","freq":200,"freqEnd":800}]})"));
  // These windows are the first and the last tenth of a second, short enough that the glide moves
  // little within each.
  EXPECT_NEAR(MeasuredFrequency(glide, 0, 4410), 210.0f, 20.0f);
  EXPECT_NEAR(MeasuredFrequency(glide, 39690, 44100), 770.0f, 40.0f);

  const auto note = Render(Parsed(
      R"({"length":0.5,"layers":[{"wave":"triangle","notes":[{"at":0.1,"len":0.3,"note":"A3"}]}]})"));
  // The note sounds from 0.1 s to 0.4 s, samples 4410 to 17640. The silent ranges stop and start a
  // little outside those edges, and the pitch is measured a little inside them.
  EXPECT_EQ(Peak({note.begin(), note.begin() + 4400}), 0) << "silent before the note";
  EXPECT_EQ(Peak({note.begin() + 17700, note.end()}), 0) << "silent after it";
  EXPECT_NEAR(MeasuredFrequency(note, 4500, 17500), 220.0f, 5.0f);
}

TEST(Synth, NoteNames) {
  EXPECT_FLOAT_EQ(*NoteFrequency("A4"), 440.0f);
  EXPECT_NEAR(*NoteFrequency("C4"), 261.63f, 0.01f);
  EXPECT_NEAR(*NoteFrequency("A1"), 55.0f, 0.001f);
  EXPECT_FLOAT_EQ(*NoteFrequency("C#3"), *NoteFrequency("Db3"));
  EXPECT_FLOAT_EQ(*NoteFrequency("Bb2"), *NoteFrequency("A#2"));
  // Refused here are, among others, a missing octave, a letter outside A to G, a lower-case
  // letter, a second octave digit, two accidentals at once and octave 9.
  for (const char* bad : {"", "A", "H4", "a4", "A#", "A44", "C#b4", "A9"})
    EXPECT_FALSE(NoteFrequency(bad)) << bad;
}

TEST(Synth, LouderMixesAreScaledNotCut) {
  // Ten full tones at four times gain would sum far past full scale.
  std::string layers;
  // The comma goes before each layer but the first, as JSON allows no trailing one. The pitches
  // run from 100 to 109 Hz.
  for (int i = 0; i < 10; ++i)
    layers += std::string(i ? "," : "") + R"({"wave":"square","gain":4,"freq":)" +
              std::to_string(100 + i) + "}";
  const auto loud = Render(Parsed(R"({"length":0.5,"gain":4,"layers":[)" + layers + "]}"));
  EXPECT_NEAR(Peak(loud), static_cast<int>(kPeak * 32767), 2);
  // And a quiet one keeps its level.
  const auto quiet = Render(Parsed(R"({"length":0.5,"gain":0.25,"layers":[{"wave":"square","freq":100}]})"));
  // 0.25 * 32767 is about 8192, so a mix that already fits is not raised to kPeak.
  EXPECT_NEAR(Peak(quiet), 0.25 * 32767, 2);
}

TEST(Synth, FiltersShapeTheNoise) {
  const auto raw = Render(Parsed(R"({"length":0.5,"layers":[{"wave":"noise"}]})"));
  const auto low = Render(Parsed(
      R"({"length":0.5,"layers":[{"wave":"noise","filter":{"type":"lowpass","cutoff":200}}]})"));
  const auto high = Render(Parsed(
      R"({"length":0.5,"layers":[{"wave":"noise","filter":{"type":"highpass","cutoff":8000}}]})"));
  // Both are normalised to the same peak; the lowpassed one moves slowly, the highpassed fast.
  auto roughness = [](const std::vector<int16_t>& s) {
    // Dividing the summed steps by the summed level cancels loudness, so clips of different volume
    // compare fairly. A signal that flips between +a and -a scores about 2, and one that hardly
    // moves scores near 0.
    double sum = 0, energy = 0;
    for (size_t i = 1; i < s.size(); ++i) {
      sum += std::abs(s[i] - s[i - 1]);
      energy += std::abs(s[i]);
    }
    return sum / energy;
  };
  EXPECT_LT(roughness(low), 0.2 * roughness(raw));
  EXPECT_GT(roughness(high), roughness(raw));
}

TEST(Synth, SameRecipeSameSamples) {
  const Recipe r = Parsed(R"({"length":0.3,"layers":[{"wave":"noise","seed":5},{"wave":"saw","freq":90}]})");
  EXPECT_EQ(Render(r), Render(r));
  const Recipe other = Parsed(R"({"length":0.3,"layers":[{"wave":"noise","seed":6},{"wave":"saw","freq":90}]})");
  // Only the seed of the noise layer differs between the two recipes, 5 against 6, so the
  // difference must come from it.
  EXPECT_NE(Render(r), Render(other)) << "the seed picks the noise";
}

TEST(Synth, LoopComesRoundWithoutAClick) {
  // A tone that is no whole number of cycles long, a note that rings past the end and noise:
  // cut straight, each would jump at the join.
  const Recipe r = Parsed(R"({"length":1,"loop":true,"crossfade":0.2,"layers":[
      {"wave":"sine","freq":441.37,"gain":0.5},
      {"wave":"saw","env":{"decay":0.2},"notes":[{"at":0.8,"len":0.5,"freq":150}]},
      {"wave":"noise","gain":0.2,"filter":{"type":"lowpass","cutoff":800}}]})");
  const auto s = Render(r);
  ASSERT_EQ(s.size(), 44100u);
  // When the clip repeats, its first sample follows its last. That step may be no larger than the
  // largest one inside the clip, and also stays under a fixed 2000, about 6% of full scale, in
  // case the clip itself has big jumps.
  const int join = std::abs(s.front() - s.back());
  EXPECT_LE(join, LargestStep(s));
  EXPECT_LT(join, 2000);
}

TEST(SoundBook, MalformedRecipesSayWhatAndWhere) {
  // Leaves three objects open, so each case that uses it supplies the clip and then closes the
  // clip, the clips and the book.
  const std::string head = R"({"version":1,"fallback":"c","clips":{"c":)";
  const struct {
    std::string json;
    const char* error;
  } cases[] = {
      {"{\"version\":1,\n\"clips\": {]", "recipes.json line 2, column 11: "},
      {R"({"version":2,"fallback":"c","clips":{}})", "recipes.json: \"version\" must be 1"},
      {R"({"version":1,"fallback":"x","clips":{"c":{"length":1,"layers":[{"wave":"sine"}]}}})",
       "recipes.json: \"fallback\" must name one of the clips"},
      {head + R"({"layers":[{"wave":"sine"}]}}})", "recipes.json: clip \"c\": missing \"length\""},
      {head + R"({"length":1,"layer":[]}}})", "recipes.json: clip \"c\": unknown field \"layer\""},
      {head + R"({"length":1,"layers":[]}}})", "recipes.json: clip \"c\": \"layers\" must be a list"},
      {head + R"({"length":-1,"layers":[{"wave":"sine"}]}}})",
       "recipes.json: clip \"c\": \"length\" must lie in 0.01..60"},
      {head + R"({"length":1,"layers":[{"wave":"sine"},{"wave":"sinus"}]}}})",
       "recipes.json: clip \"c\" layer 2: \"wave\" must be sine, square"},
      {head + R"({"length":1,"layers":[{"wave":"sine","freq":30000}]}}})",
       "recipes.json: clip \"c\" layer 1: \"freq\" must lie in 1..22050"},
      {head + R"({"length":1,"layers":[{"wave":"sine","env":{"atack":0.1}}]}}})",
       "recipes.json: clip \"c\" layer 1 env: unknown field \"atack\""},
      {head + R"({"length":1,"layers":[{"wave":"noise","filter":{"type":"notch"}}]}}})",
       "recipes.json: clip \"c\" layer 1 filter: \"type\" must be lowpass"},
      {head + R"({"length":1,"layers":[{"wave":"sine","notes":[{"at":0,"len":0.1},{"at":0.2,"len":0.1,"note":"H2"}]}]}}})",
       "recipes.json: clip \"c\" layer 1 note 2: \"note\" must be a name"},
      {head + R"({"length":1,"layers":[{"wave":"sine","notes":[{"at":0}]}]}}})",
       "recipes.json: clip \"c\" layer 1 note 1: missing \"len\""},
      {head + R"({"length":1,"layers":[{"wave":"sine","notes":[{"at":0,"len":0.1,"times":3}]}]}}})",
       "recipes.json: clip \"c\" layer 1 note 1: \"times\" needs \"every\""},
      {head + R"({"length":1,"layers":[{"wave":"sine","notes":[{"at":0.5,"len":0.1,"every":0.2,"times":4}]}]}}})",
       "recipes.json: clip \"c\" layer 1 note 1: repeats past the clip's end"},
      {head + R"({"length":1,"loop":true,"crossfade":0.6,"layers":[{"wave":"sine"}]}}})",
       "recipes.json: clip \"c\": \"crossfade\" must be at most half"},
      {head + R"({"length":1,"layers":[{"wave":"sine","start":1}]}}})",
       "recipes.json: clip \"c\" layer 1: sounds for no time"},
  };
  // Positions in the messages count from 1. In the first case the stray bracket is the 11th
  // character of the second line, and the misspelt wave in the second layer is reported as layer
  // 2. The repeating note starts last at 0.5 + 3 * 0.2 = 1.1 s, past the 1 s clip.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(SoundBook::Parse(c.json, error)) << c.json;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test, and the rest of the message may change freely.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
  }
}

}  // namespace
}  // namespace scopeline::audio
