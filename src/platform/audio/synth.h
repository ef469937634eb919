#pragma once
// The game's sounds are made, not recorded: each clip is a recipe (tones, noise, envelopes,
// filters, pitch glides, layered) that renders to 16-bit mono PCM. Rendering is deterministic
// (noise comes from a seeded generator): the same recipe always gives the same samples.
// Nothing here touches SDL; the player (audio_player.h) hands the samples to the mixer.
//
// Recipes are data (content/sounds/recipes.json):
//   {"version":1, "fallback":"CLIP", "clips":{"NAME":{RECIPE}, ...}}
// RECIPE: "length" s, "gain" (1), "loop" (false), "crossfade" s for loops (0.25),
//         "layers":[LAYER, ...]
// LAYER:  "wave" sine|square|saw|triangle|noise, "freq" Hz (440), "freqEnd" Hz (= freq),
//         "glide" s over which freq moves to freqEnd (the note's length), "gain" (1),
//         "start" s (0), "length" s (to the clip's end), "seed" for noise,
//         "env":{"attack","hold","decay","sustain","release"} (s, s, s time constant, level, s),
//         "filter":{"type" lowpass|highpass|bandpass, "cutoff" Hz, "cutoffEnd" Hz, "glide" s, "q"},
//         "tremolo":{"rate" Hz, "depth" 0..1},
//         "notes":[{"at" s, "len" s, "note" "A3" or "freq" Hz, "gain", "every" s, "times"}, ...]
//                  (else one note from "start" for "length" at "freq"; "times" repeats a note
//                  every "every" seconds).
// A loop repeats its notes every "length" seconds and joins its end to its start by a
// crossfade, so it plays round without a click; a layer without notes holds steady through a
// loop, its tones tuned to whole cycles of the loop.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scopeline::audio {

inline constexpr int kSampleRate = 44100;
// The loudest a rendered clip may peak (of full scale): louder mixes are scaled down, never cut.
inline constexpr float kPeak = 0.89f;

enum class Wave { kSine, kSquare, kSaw, kTriangle, kNoise };
enum class FilterType { kNone, kLowpass, kHighpass, kBandpass };

struct Envelope {
  float attack = 0.002f;
  float hold = 0.0f;
  float decay = 0.0f;  // time constant towards `sustain`; 0 holds the full level
  float sustain = 0.0f;
  float release = 0.005f;  // the note's last seconds fall to silence
};

struct Filter {
  FilterType type = FilterType::kNone;
  float cutoff = 1000.0f;
  float cutoffEnd = 0.0f;  // 0: no sweep
  float glide = 0.0f;      // 0: over the layer
  float q = 0.707f;
};

struct Note {
  float at = 0.0f;
  float length = 0.0f;
  float freq = 0.0f;
  float gain = 1.0f;
};

struct Layer {
  Wave wave = Wave::kSine;
  float freq = 440.0f;
  float freqEnd = 0.0f;  // 0: no glide
  float glide = 0.0f;    // 0: over the note
  float gain = 1.0f;
  Envelope env;
  Filter filter;
  float tremoloRate = 0.0f;
  float tremoloDepth = 0.0f;
  uint32_t seed = 1;
  bool steady = false;  // a loop's layer without notes: sounds throughout at its gain
  std::vector<Note> notes;
};

struct Recipe {
  float length = 1.0f;
  float gain = 1.0f;
  bool loop = false;
  float crossfade = 0.25f;
  std::vector<Layer> layers;
};

// Samples of `recipe` at `sampleRate`: exactly round(length x rate) of them, peaking at no more
// than kPeak of full scale.
std::vector<int16_t> Render(const Recipe& recipe, int sampleRate = kSampleRate);

// The frequency of a note name: "A4" 440 Hz, "C#3", "Bb2"; nothing for a malformed name.
std::optional<float> NoteFrequency(std::string_view name);

class SoundBook {
 public:
  // Reads recipes. On malformed input gives nothing and sets `error` to what is wrong and
  // where: a syntax error by line and column, a bad recipe by clip, layer and field.
  static std::optional<SoundBook> Parse(std::string_view json, std::string& error);

  const Recipe* Find(std::string_view name) const;
  // The clip played for a name with no recipe (the button click).
  const std::string& fallback() const { return fallback_; }
  const std::map<std::string, Recipe, std::less<>>& recipes() const { return recipes_; }

 private:
  std::string fallback_;
  std::map<std::string, Recipe, std::less<>> recipes_;
};

}  // namespace scopeline::audio
