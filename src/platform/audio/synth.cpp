/*
 * Turns JSON sound recipes into 16-bit mono samples. SoundBook::Parse reads the text through a
 * Reader, which stops at the first fault and leaves its message in the caller's error string, so a
 * book is either complete or not returned. Render then takes one recipe, lets RenderLayer add each
 * layer into a shared float mix, joins the ends of a loop, and scales the sum down if it is too
 * loud. Sounds depend only on the recipe and the sample rate: noise comes from a seed in the
 * layer, not from a clock or a shared generator. The rendering code relies on the ranges the
 * Reader enforces, such as frequencies of at least 1 Hz.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "platform/files/json_text.h"

namespace scopeline::audio {

namespace {

using nlohmann::json;

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// In seconds. It bounds a clip's length and also the envelope times, glides and note spacings read
// from a recipe.
constexpr float kMaxLength = 60.0f;

// ---- rendering ----

// Deterministic white noise in [-1, 1].
struct Noise {
  // Must not be zero: the shifts and xors below would then give zero for good. RenderLayer puts 1
  // in place of a zero seed.
  uint32_t state;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Dividing by 2^31 maps the 32-bit state to 0..2 before the shift down, so a state of
    // 2147483648 gives 0.
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// Expects `phase` as a fraction of a cycle in [0, 1); callers wrap it first. Noise ignores the
// phase and takes a fresh value per call, so its sound depends on how many samples were drawn
// before.
float Oscillate(Wave wave, float phase, Noise& noise) {
  switch (wave) {
    case Wave::kSine:
      return std::sin(kTwoPi * phase);
    case Wave::kSquare:
      return phase < 0.5f ? 1.0f : -1.0f;
    case Wave::kSaw:
      return 2.0f * phase - 1.0f;
    case Wave::kTriangle:
      // Rises from -1 at phase 0 to 1 at 0.5, then falls back: phase 0.25 and phase 0.75 both give
      // 0.
      return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    case Wave::kNoise:
      return noise.Next();
  }
  return 0.0f;
}

// `from` moving exponentially to `to` over `over` seconds, then staying there.
float Glide(float from, float to, float t, float over) {
  // A target of zero or less means no glide, which is how an end frequency or cutoff is left out.
  // It also keeps pow away from a ratio that has no exponential path.
  if (to <= 0.0f || to == from || over <= 0.0f) return from;
  const float k = std::min(t / over, 1.0f);
  // Equal times give equal ratios, so pitch moves evenly to the ear: 400 to 100 over 1 s is at 200
  // after 0.5 s, not 250.
  return from * std::pow(to / from, k);
}

// Gives the level at `t` seconds into a note lasting `length`. The attack rises in a straight
// line, the hold stays at full level, the decay falls exponentially towards `sustain`, and the
// release fades out within the note's length rather than after it. With no decay time the level
// stays full and `sustain` has no effect.
float EnvelopeAt(const Envelope& e, float t, float length) {
  float level = e.attack > 0.0f ? std::min(t / e.attack, 1.0f) : 1.0f;
  const float after = t - e.attack - e.hold;
  if (after > 0.0f && e.decay > 0.0f)
    level *= e.sustain + (1.0f - e.sustain) * std::exp(-after / e.decay);
  const float left = length - t;
  // The release multiplies whatever level the earlier stages reached, so it may overlap them
  // without a jump. In a 1 s note with a 0.2 s release, t = 0.9 leaves 0.1 s and halves the level.
  if (e.release > 0.0f && left < e.release) level *= std::max(left, 0.0f) / e.release;
  return level;
}

// A biquad (the cookbook's forms); coefficients follow the cutoff as it sweeps.
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  // The last two inputs and outputs. Tune leaves them alone, so the cutoff can move mid-sound
  // without restarting the filter.
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  void Tune(FilterType type, float cutoff, float q, int rate) {
    const float nyquist = 0.5f * static_cast<float>(rate);
    // Recipes are checked against kSampleRate, but `rate` may be lower, so the cutoff is held
    // below this rate's own limit: at 48000 Hz it stops at 22800.
    cutoff = std::clamp(cutoff, 10.0f, nyquist * 0.95f);
    const float w = kTwoPi * cutoff / static_cast<float>(rate);
    const float cw = std::cos(w);
    // The floor on `q` keeps this division finite.
    const float alpha = std::sin(w) / (2.0f * std::max(q, 0.05f));
    const float a0 = 1.0f + alpha;
    switch (type) {
      case FilterType::kLowpass:
        b0 = (1.0f - cw) / 2.0f, b1 = 1.0f - cw, b2 = (1.0f - cw) / 2.0f;
        break;
      case FilterType::kHighpass:
        b0 = (1.0f + cw) / 2.0f, b1 = -(1.0f + cw), b2 = (1.0f + cw) / 2.0f;
        break;
      case FilterType::kBandpass:
        b0 = alpha, b1 = 0.0f, b2 = -alpha;
        break;
      case FilterType::kNone:
        b0 = a0, b1 = 0.0f, b2 = 0.0f;
        break;
    }
    // Dividing through by a0 here spares Run a division on each sample.
    b0 /= a0, b1 /= a0, b2 /= a0;
    a1 = -2.0f * cw / a0;
    a2 = (1.0f - alpha) / a0;
  }
  float Run(float x) {
    const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The order matters: each older value must be moved along before the newer one overwrites it.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// Tuned to a whole number of cycles in `period` seconds, so a loop comes round in phase.
float WholeCycles(float freq, float period) {
  if (freq <= 0.0f || period <= 0.0f) return freq;
  // At least one cycle is kept, so a very slow tone does not round to silence. Over a 2 s loop,
  // 440.3 Hz makes 880.6 cycles, rounded to 881, which gives 440.5 Hz.
  return std::max(1.0f, std::round(freq * period)) / period;
}

// Adds one layer to `out`, whose size includes the extra tail Render needs for a loop's crossfade.
// The layer is built in its own buffer so that its filter and gain touch nothing already mixed.
void RenderLayer(const Layer& layer, const Recipe& recipe, int rate, std::vector<float>& out) {
  const float dt = 1.0f / static_cast<float>(rate);
  const size_t total = out.size();
  std::vector<float> buffer(total, 0.0f);
  Noise noise{layer.seed ? layer.seed : 1u};

  if (layer.steady) {
    // A loop's bed: no envelope, tones and tremolo in whole cycles of the loop.
    const float freq = WholeCycles(layer.freq, recipe.length);
    const float trem = WholeCycles(layer.tremoloRate, recipe.length);
    for (size_t i = 0; i < total; ++i) {
      const float t = static_cast<float>(i) * dt;
      // The pitch is constant here, so the phase can come straight from the time. At t =
      // recipe.length it is back at a whole cycle, which keeps the crossfaded tail in step with
      // the start.
      const float phase = std::fmod(freq * t, 1.0f);
      float v = Oscillate(layer.wave, phase, noise);
      // The tremolo only takes level away: it starts at 1 and dips to 1 - depth halfway through
      // its cycle, so a depth of 0.5 swings between 1 and 0.5.
      if (layer.tremoloDepth > 0.0f)
        v *= 1.0f - layer.tremoloDepth * 0.5f * (1.0f - std::cos(kTwoPi * trem * t));
      buffer[i] = v;
    }
  } else {
    // A loop repeats its notes a period early and late too, so tails wrap round the join.
    std::vector<float> shifts = {0.0f};
    // In a 2 s loop, a 0.5 s note at 1.8 also gets a copy at -0.2, whose last 0.3 s sound at the
    // loop's start. The later copy fills the crossfade tail past the loop's end.
    if (recipe.loop) shifts = {-recipe.length, 0.0f, recipe.length};
    for (const Note& note : layer.notes) {
      for (float shift : shifts) {
        const float begin = note.at + shift;
        const float end = begin + note.length;
        // Skips a copy that lies wholly outside the buffer, so the sample range below is worked
        // out only for notes that can overlap it.
        if (end <= 0.0f || begin * static_cast<float>(rate) >= static_cast<float>(total)) continue;
        // Rounding up picks the first sample at or after the note's start. The clamp to zero comes
        // before the cast because a negative float cannot be converted to size_t.
        const size_t first = static_cast<size_t>(std::max(0.0f, std::ceil(begin * static_cast<float>(rate))));
        const size_t last = std::min(total, static_cast<size_t>(std::ceil(end * static_cast<float>(rate))));
        float phase = 0.0f;
        for (size_t i = first; i < last; ++i) {
          // Time is counted from the note's own start even when that lies before the clip, so a
          // wrapped copy enters partway through its envelope and glide.
          const float t = static_cast<float>(i) * dt - begin;
          const float glide = layer.glide > 0.0f ? layer.glide : note.length;
          // The glide is kept as a ratio, so each note bends by the same interval: with freq 400
          // and freqEnd 200, a note at 600 ends at 300.
          const float ratio = layer.freqEnd > 0.0f ? layer.freqEnd / layer.freq : 1.0f;
          const float freq = Glide(note.freq, note.freq * ratio, t, glide);
          float v = Oscillate(layer.wave, phase, noise) * EnvelopeAt(layer.env, t, note.length);
          if (layer.tremoloDepth > 0.0f)
            v *= 1.0f - layer.tremoloDepth * 0.5f * (1.0f - std::cos(kTwoPi * layer.tremoloRate * t));
          buffer[i] += v * note.gain;
          // The phase is summed step by step because the frequency may change from sample to
          // sample; multiplying the current frequency by the time would make the phase jump during
          // a glide.
          phase += freq * dt;
          phase -= std::floor(phase);
        }
      }
    }
  }

  // One filter runs over the whole layer after its notes are summed, so overlapping notes share
  // its state and its sweep.
  if (layer.filter.type != FilterType::kNone) {
    Biquad f;
    // The sweep starts once, at the first note listed, and does not restart for later notes. Until
    // then the time is held at 0 and the cutoff stays at its starting value.
    const float start = layer.notes.empty() ? 0.0f : layer.notes.front().at;
    const float span = layer.filter.glide > 0.0f ? layer.filter.glide : recipe.length - start;
    for (size_t i = 0; i < total; ++i) {
      // Retuning costs trigonometry and a power, so it is done once per 16 samples. Sample 0 is
      // included, so the filter is tuned before its first use.
      if (i % 16 == 0) {
        const float t = std::max(0.0f, static_cast<float>(i) * dt - start);
        f.Tune(layer.filter.type, Glide(layer.filter.cutoff, layer.filter.cutoffEnd, t, span),
               layer.filter.q, rate);
      }
      buffer[i] = f.Run(buffer[i]);
    }
  }
  for (size_t i = 0; i < total; ++i)
    out[i] += buffer[i] * layer.gain;
}

// ---- reading ----

struct Reader {
  // The caller's string, set by Fail. The readers return false after setting it, and their &&
  // chains stop there, so a later check does not replace the first message.
  std::string& error;

  bool Fail(const std::string& where, const std::string& what) {
    error = where + ": " + what;
    return false;
  }
  // Only the fields a recipe knows: a misspelt one would otherwise be silently ignored.
  bool OnlyKeys(const json& object, const std::set<std::string>& known, const std::string& where) {
    // Checked before any lookup, so the readers can call this first and then treat the value as an
    // object.
    if (!object.is_object()) return Fail(where, "must be an object");
    for (const auto& [key, value] : object.items()) {
      if (!known.count(key)) return Fail(where, "unknown field \"" + key + "\"");
    }
    return true;
  }
  bool Number(const json& object, const char* key, float min, float max, const std::string& where,
              float& out) {
    auto it = object.find(key);
    // A missing field is no error: `out` keeps the default its caller put there. Required fields
    // such as "length" and "len" are checked for separately.
    if (it == object.end()) return true;
    if (!it->is_number()) return Fail(where, "\"" + std::string(key) + "\" must be a number");
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < min || v > max)
      return Fail(where, "\"" + std::string(key) + "\" must lie in " + Format(min) + ".." + Format(max));
    out = static_cast<float>(v);
    return true;
  }
  // A required field naming one of `choices` ("\"wave\" must be sine, square or saw").
  template <class T>
  bool OneOf(const json& object, const char* key,
             const std::vector<std::pair<std::string, T>>& choices, const std::string& where,
             T& out) {
    auto it = object.find(key);
    // A missing field, a value that is not a string and an unknown name all fall through to the
    // same message listing the choices.
    for (const auto& [name, value] : choices) {
      if (it != object.end() && it->is_string() && it->get<std::string>() == name) {
        out = value;
        return true;
      }
    }
    std::string names;
    for (size_t i = 0; i < choices.size(); ++i)
      names += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i].first;
    return Fail(where, "\"" + std::string(key) + "\" must be " + names);
  }
  static std::string Format(float v) {
    std::string s = std::to_string(v);
    // to_string writes six decimals, and the point stops the trimming before whole digits: 10 goes
    // from "10.000000" to "10." and then "10", while 0.5 becomes "0.5".
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  bool ReadEnvelope(const json& j, const std::string& where, Envelope& e) {
    return OnlyKeys(j, {"attack", "hold", "decay", "sustain", "release"}, where) &&
           Number(j, "attack", 0, kMaxLength, where, e.attack) &&
           Number(j, "hold", 0, kMaxLength, where, e.hold) &&
           Number(j, "decay", 0, kMaxLength, where, e.decay) &&
           Number(j, "sustain", 0, 1, where, e.sustain) &&
           Number(j, "release", 0, kMaxLength, where, e.release);
  }

  bool ReadFilter(const json& j, const std::string& where, float nyquist, Filter& f) {
    if (!OnlyKeys(j, {"type", "cutoff", "cutoffEnd", "glide", "q"}, where)) return false;
    static const std::vector<std::pair<std::string, FilterType>> types = {
        {"lowpass", FilterType::kLowpass},
        {"highpass", FilterType::kHighpass},
        {"bandpass", FilterType::kBandpass}};
    return OneOf(j, "type", types, where, f.type) &&
           Number(j, "cutoff", 10, nyquist, where, f.cutoff) &&
           Number(j, "cutoffEnd", 10, nyquist, where, f.cutoffEnd) &&
           Number(j, "glide", 0, kMaxLength, where, f.glide) && Number(j, "q", 0.1f, 30, where, f.q);
  }

  // Needs `recipe.length` and `recipe.loop` already read, since starts are checked against the
  // length and a loop may make the layer steady.
  bool ReadLayer(const json& j, const std::string& where, Recipe& recipe, Layer& layer) {
    if (!OnlyKeys(j, {"wave", "freq", "freqEnd", "glide", "gain", "start", "length", "seed", "env",
                      "filter", "tremolo", "notes"},
                  where))
      return false;
    static const std::vector<std::pair<std::string, Wave>> waves = {{"sine", Wave::kSine},
                                                                  {"square", Wave::kSquare},
                                                                  {"saw", Wave::kSaw},
                                                                  {"triangle", Wave::kTriangle},
                                                                  {"noise", Wave::kNoise}};
    if (!OneOf(j, "wave", waves, where, layer.wave)) return false;
    const float nyquist = 0.5f * static_cast<float>(kSampleRate);
    float start = 0.0f;
    float length = 0.0f;
    // Read as a float, so whole seeds above 16777216 are not all distinct: 16777217 gives the same
    // noise as 16777216.
    float seed = 1.0f;
    if (!Number(j, "freq", 1, nyquist, where, layer.freq) ||
        !Number(j, "freqEnd", 1, nyquist, where, layer.freqEnd) ||
        !Number(j, "glide", 0, kMaxLength, where, layer.glide) ||
        !Number(j, "gain", 0, 4, where, layer.gain) ||
        !Number(j, "start", 0, recipe.length, where, start) ||
        !Number(j, "length", 0, kMaxLength, where, length) ||
        !Number(j, "seed", 1, 1e9f, where, seed))
      return false;
    layer.seed = static_cast<uint32_t>(seed);
    if (j.contains("env") && !ReadEnvelope(j["env"], where + " env", layer.env)) return false;
    if (j.contains("filter") && !ReadFilter(j["filter"], where + " filter", nyquist, layer.filter))
      return false;
    if (j.contains("tremolo")) {
      const json& t = j["tremolo"];
      if (!OnlyKeys(t, {"rate", "depth"}, where + " tremolo") ||
          !Number(t, "rate", 0, 100, where + " tremolo", layer.tremoloRate) ||
          !Number(t, "depth", 0, 1, where + " tremolo", layer.tremoloDepth))
        return false;
    }
    // A layer sounds in one of three ways: by its list of notes, as the steady bed of a loop when
    // neither notes, start nor length is given, or as one single note.
    if (auto notes = j.find("notes"); notes != j.end()) {
      if (!notes->is_array() || notes->empty())
        return Fail(where, "\"notes\" must be a list of notes");
      for (size_t n = 0; n < notes->size(); ++n) {
        const json& nj = (*notes)[n];
        const std::string at = where + " note " + std::to_string(n + 1);
        if (!OnlyKeys(nj, {"at", "len", "note", "freq", "gain", "every", "times"}, at)) return false;
        // A note without a pitch takes the layer's frequency, so that must be read first. A "note"
        // name, looked up later, wins over "freq".
        Note note{0.0f, 0.0f, layer.freq, 1.0f};
        float every = 0.0f;
        float times = 1.0f;
        if (!Number(nj, "at", 0, recipe.length, at, note.at) ||
            !Number(nj, "len", 0.001f, kMaxLength, at, note.length) ||
            !Number(nj, "freq", 1, nyquist, at, note.freq) ||
            !Number(nj, "gain", 0, 4, at, note.gain) ||
            !Number(nj, "every", 0.001f, kMaxLength, at, every) ||
            !Number(nj, "times", 1, 1000, at, times))
          return false;
        // Without a spacing, the repeats would all fall on the same moment and simply add up.
        if (times > 1.0f && every <= 0.0f) return Fail(at, "\"times\" needs \"every\"");
        if (!nj.contains("len")) return Fail(at, "missing \"len\"");
        if (auto name = nj.find("note"); name != nj.end()) {
          const auto freq = name->is_string() ? NoteFrequency(name->get<std::string>()) : std::nullopt;
          if (!freq) return Fail(at, "\"note\" must be a name such as \"A4\", \"C#3\" or \"Bb2\"");
          note.freq = *freq;
        }
        // "every" and "times" repeat the note, the way a pulse or a run of coins does.
        const int count = static_cast<int>(times);
        // `times` counts the first note too: at 0.5, every 0.25, three times gives 0.5, 0.75 and
        // 1.0. In a 1 s clip the last is refused, because a note must begin before the end.
        for (int k = 0; k < count; ++k) {
          Note copy = note;
          copy.at = note.at + every * static_cast<float>(k);
          if (copy.at >= recipe.length) return Fail(at, "repeats past the clip's end");
          layer.notes.push_back(copy);
        }
      }
    } else if (recipe.loop && !j.contains("start") && !j.contains("length")) {
      layer.steady = true;
    } else {
      // No length, or 0, means to the clip's end. If the start is itself at the end, nothing
      // remains and the layer is refused.
      if (length <= 0.0f) length = recipe.length - start;
      if (length <= 0.0f) return Fail(where, "sounds for no time");
      layer.notes.push_back({start, length, layer.freq, 1.0f});
    }
    return true;
  }

  // The length and the loop flag are read before the layers, because ReadLayer depends on both.
  bool ReadRecipe(const json& j, const std::string& where, Recipe& recipe) {
    if (!OnlyKeys(j, {"length", "gain", "loop", "crossfade", "layers"}, where)) return false;
    if (!j.contains("length")) return Fail(where, "missing \"length\"");
    if (!Number(j, "length", 0.01f, kMaxLength, where, recipe.length) ||
        !Number(j, "gain", 0, 4, where, recipe.gain) ||
        !Number(j, "crossfade", 0, 5, where, recipe.crossfade))
      return false;
    if (auto loop = j.find("loop"); loop != j.end()) {
      if (!loop->is_boolean()) return Fail(where, "\"loop\" must be true or false");
      recipe.loop = loop->get<bool>();
    }
    // Leaves at least half of the loop outside the blend: a 4 s loop may crossfade for up to 2 s.
    // A clip that does not loop is not held to this, as Render gives it no crossfade.
    if (recipe.loop && recipe.crossfade * 2.0f > recipe.length)
      return Fail(where, "\"crossfade\" must be at most half the loop's length");
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty())
      return Fail(where, "\"layers\" must be a list of at least one layer");
    for (size_t i = 0; i < layers->size(); ++i) {
      Layer layer;
      if (!ReadLayer((*layers)[i], where + " layer " + std::to_string(i + 1), recipe, layer))
        return false;
      recipe.layers.push_back(std::move(layer));
    }
    return true;
  }
};

}  // namespace

// Takes a capital letter A to G, an optional # or b, and one octave digit from 0 to 8; anything
// else gives nothing.
std::optional<float> NoteFrequency(std::string_view name) {
  static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name.size() > 3) return std::nullopt;
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kSteps[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++semitone, ++i;
  else if (name[i] == 'b') --semitone, ++i;
  // The length is compared first, so "A#", which has no digit, is refused before a character past
  // its end is read.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return std::nullopt;
  const int octave = name[i] - '0';
  // Semitones from A4, with octaves changing at C: "A4" gives 0 and 440 Hz, "C4" gives 0 - 9 = -9
  // and about 261.6 Hz. "Cb4" comes out at -10, the same pitch as "B3".
  const int fromA4 = semitone - 9 + (octave - 4) * 12;
  return 440.0f * std::pow(2.0f, static_cast<float>(fromA4) / 12.0f);
}

// The mix stays in floating point until the end, so layers may add up past full scale and be
// scaled back together. SoundStage::RenderClip later divides by the clip's own peak, so the
// recipe's gain does not set how loud it plays in the game.
std::vector<int16_t> Render(const Recipe& recipe, int sampleRate) {
  const size_t length = static_cast<size_t>(std::lround(recipe.length * static_cast<float>(sampleRate)));
  const size_t fade = recipe.loop ? static_cast<size_t>(std::lround(recipe.crossfade * static_cast<float>(sampleRate))) : 0;
  std::vector<float> mix(length + fade, 0.0f);
  for (const Layer& layer : recipe.layers)
    RenderLayer(layer, recipe, sampleRate, mix);
  // A loop's end runs on past its length; laid over its start, the last sample leads straight
  // into the first.
  for (size_t i = 0; i < fade; ++i) {
    // The weight of the loop's own start rises across the blend: with 4 samples it is 0.125,
    // 0.375, 0.625 and 0.875. Sample 0 is therefore mostly the tail, which continues from the
    // loop's last sample.
    const float w = (static_cast<float>(i) + 0.5f) / static_cast<float>(fade);
    mix[i] = mix[i] * w + mix[length + i] * (1.0f - w);
  }
  // The tail may be dropped only now that it has been blended into the start.
  mix.resize(length);
  float peak = 0.0f;
  for (float& v : mix) {
    v *= recipe.gain;
    // Must come before the peak is taken, or one infinite sample would scale the whole clip to
    // nothing.
    if (!std::isfinite(v)) v = 0.0f;
    peak = std::max(peak, std::fabs(v));
  }
  // Only turns down: a clip whose peak is within kPeak keeps its level.
  const float scale = peak > kPeak ? kPeak / peak : 1.0f;
  std::vector<int16_t> out(length);
  for (size_t i = 0; i < length; ++i)
    out[i] = static_cast<int16_t>(std::lround(mix[i] * scale * 32767.0f));
  return out;
}

std::optional<SoundBook> SoundBook::Parse(std::string_view text, std::string& error) {
  auto parsed = files::ParseJson("recipes.json", text, error);
  if (!parsed) return std::nullopt;
  Reader reader{error};
  const json& doc = *parsed;
  if (!reader.OnlyKeys(doc, {"version", "fallback", "clips", "about"}, "recipes.json"))
    return std::nullopt;
  // The presence check comes first because reading a missing key from a const JSON object is not
  // allowed.
  if (!doc.contains("version") || doc["version"] != 1) {
    error = "recipes.json: \"version\" must be 1";
    return std::nullopt;
  }
  auto clips = doc.find("clips");
  if (clips == doc.end() || !clips->is_object()) {
    error = "recipes.json: \"clips\" must be an object of named recipes";
    return std::nullopt;
  }
  SoundBook book;
  for (const auto& [name, j] : clips->items()) {
    Recipe recipe;
    if (!reader.ReadRecipe(j, "recipes.json: clip \"" + name + "\"", recipe)) return std::nullopt;
    book.recipes_.emplace(name, std::move(recipe));
  }
  // Checked after the clips are read, since it must name one of them. SoundStage relies on this
  // when it uses the fallback's recipe without testing for null.
  auto fallback = doc.find("fallback");
  if (fallback == doc.end() || !fallback->is_string() ||
      !book.recipes_.count(fallback->get<std::string>())) {
    error = "recipes.json: \"fallback\" must name one of the clips";
    return std::nullopt;
  }
  book.fallback_ = fallback->get<std::string>();
  return book;
}

// Null for an unknown name, with no fallback applied here. The recipe stays owned by the book, so
// the pointer must not outlive it.
const Recipe* SoundBook::Find(std::string_view name) const {
  auto it = recipes_.find(name);
  return it == recipes_.end() ? nullptr : &it->second;
}

}  // namespace scopeline::audio
