/*
 * Reads the loudness plan from JSON and answers, for a clip name, which loudness class it belongs
 * to and how loud, how muffled and where it plays at a distance. Parsing is strict: an unknown
 * field, a value out of range or a class name that isn't defined rejects the whole plan with one
 * message. The lookups rely on that and don't check names again.
 */
#include "platform/audio/mix_plan.h"

#include <algorithm>
#include <cmath>

#include "platform/files/json_text.h"

namespace scopeline::audio {

namespace {

using nlohmann::json;

// Decibels to an amplitude factor: 0 gives 1, -20 gives 0.1.
float FromDb(float db) { return std::pow(10.0f, db / 20.0f); }

// Each check returns false once it has written its message, so callers stop at the first failure
// and that message is the one reported.
struct PlanReader {
  std::string& error;
  bool Fail(const std::string& where, const std::string& what) {
    error = "mix.json: " + where + ": " + what;
    return false;
  }
  bool Only(const json& j, std::initializer_list<const char*> keys, const std::string& where) {
    if (!j.is_object()) return Fail(where, "must be an object");
    for (const auto& [key, value] : j.items()) {
      if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) ==
          keys.end())
        return Fail(where, "unknown field \"" + key + "\"");
    }
    return true;
  }
  bool Number(const json& j, const char* key, float min, float max, const std::string& where,
              float& out) {
    auto it = j.find(key);
    // An absent field is no error: out keeps the default it came with.
    if (it == j.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min ||
        it->get<double>() > max)
      return Fail(where, "\"" + std::string(key) + "\" must be a number from " +
                             std::to_string(static_cast<int>(min)) + " to " +
                             std::to_string(static_cast<int>(max)));
    out = static_cast<float>(it->get<double>());
    return true;
  }
  bool Class(const json& j, const std::string& where, LoudnessClass& c) {
    // This comes first because it also proves that j is an object, which the lookups below need.
    if (!Only(j, {"peak", "bus", "distance"}, where)) return false;
    if (!j.contains("peak")) return Fail(where, "missing \"peak\"");
    if (!Number(j, "peak", -60, 0, where, c.peak)) return false;
    if (auto bus = j.find("bus"); bus != j.end()) {
      if (*bus == "music") c.bus = Bus::kMusic;
      else if (*bus == "effects") c.bus = Bus::kEffects;
      else return Fail(where, "\"bus\" must be effects or music");
    }
    if (auto d = j.find("distance"); d != j.end()) {
      Fade f;
      const std::string at = where + " distance";
      if (!Only(*d, {"near", "far", "cutoffNear", "cutoffFar", "floor"}, at) ||
          !Number(*d, "near", 0.1f, 10000, at, f.near) || !Number(*d, "far", 0.1f, 10000, at, f.far) ||
          !Number(*d, "cutoffNear", 20, 22000, at, f.cutoffNear) ||
          !Number(*d, "cutoffFar", 20, 22000, at, f.cutoffFar) ||
          !Number(*d, "floor", -90, 0, at, f.floor))
        return false;
      // Checked after defaults are filled in, so giving just one of the two can fail too. Equal
      // values must be refused: At() divides by the logarithm of far / near, which would be 0.
      if (f.far <= f.near) return Fail(at, "\"far\" must lie beyond \"near\"");
      c.distance = f;
    }
    return true;
  }
};

}  // namespace

// Gain falls as near / distance down to the floor, and the cutoff slides evenly on a logarithmic
// scale between its two ends. With near 10, far 1000, floor -40 and cutoffs 20000 and 200, a sound
// at 100 metres gets a factor of 0.1 on its peak, t = 0.5 and a cutoff of 2000.
Placement LoudnessClass::At(float metres, float pan) const {
  Placement p;
  p.bus = bus;
  p.pan = pan;
  p.gain = FromDb(peak);
  if (!distance) return p;
  const Fade& f = *distance;
  // Anything closer than near counts as near, so the gain never exceeds the peak and the logarithm
  // below is never negative.
  const float d = std::max(metres, f.near);
  p.gain *= std::max(f.near / d, FromDb(f.floor));
  // Beyond far the cutoff stays at cutoffFar, while the gain may go on falling to its floor.
  const float t = std::clamp(std::log(d / f.near) / std::log(f.far / f.near), 0.0f, 1.0f);
  p.lowpass = f.cutoffNear * std::pow(f.cutoffFar / f.cutoffNear, t);
  return p;
}

std::optional<MixPlan> MixPlan::Parse(std::string_view text, std::string& error) {
  auto parsed = files::ParseJson("mix.json", text, error);
  if (!parsed) return std::nullopt;
  const json& doc = *parsed;
  PlanReader r{error};
  if (!r.Only(doc, {"version", "about", "default", "classes", "clips"}, "the file")) return std::nullopt;
  if (!doc.contains("version") || doc["version"] != 1) {
    r.Fail("the file", "\"version\" must be 1");
    return std::nullopt;
  }
  MixPlan plan;
  auto classes = doc.find("classes");
  if (classes == doc.end() || !classes->is_object() || classes->empty()) {
    r.Fail("the file", "\"classes\" must be an object of named loudness classes");
    return std::nullopt;
  }
  // Classes are read before the default and the clips, since both are checked against them.
  for (const auto& [name, j] : classes->items()) {
    LoudnessClass c;
    if (!r.Class(j, "class \"" + name + "\"", c)) return std::nullopt;
    plan.classes_.emplace(name, c);
  }
  auto def = doc.find("default");
  if (def == doc.end() || !def->is_string() || !plan.classes_.count(def->get<std::string>())) {
    r.Fail("the file", "\"default\" must name one of the classes");
    return std::nullopt;
  }
  plan.default_ = def->get<std::string>();
  if (auto clips = doc.find("clips"); clips != doc.end()) {
    if (!clips->is_object()) {
      r.Fail("the file", "\"clips\" must be an object of clip names and their classes");
      return std::nullopt;
    }
    for (const auto& [clip, cls] : clips->items()) {
      if (!cls.is_string() || !plan.classes_.count(cls.get<std::string>())) {
        r.Fail("clip \"" + clip + "\"", "must name one of the classes");
        return std::nullopt;
      }
      // A trailing star makes a prefix rule: "step*" is kept as "step". A lone "*" becomes the
      // empty prefix, which matches every clip and so takes precedence over the default.
      if (!clip.empty() && clip.back() == '*')
        plan.prefixes_[clip.substr(0, clip.size() - 1)] = cls.get<std::string>();
      else
        plan.clips_[clip] = cls.get<std::string>();
    }
  }
  return plan;
}

// An exact name wins, then the longest matching prefix, then the default. With rules "gun*" and
// "gun_far*", the clip "gun_far_1" takes the class of the second.
const std::string& MixPlan::ClassNameOf(std::string_view clip) const {
  if (auto it = clips_.find(clip); it != clips_.end()) return it->second;
  const std::string* best = nullptr;
  size_t bestLength = 0;
  for (const auto& [prefix, cls] : prefixes_) {
    // Testing best as well lets the empty prefix match, as its length of 0 is not greater than the
    // initial 0.
    if (clip.substr(0, prefix.size()) == prefix && (!best || prefix.size() > bestLength)) {
      best = &cls;
      bestLength = prefix.size();
    }
  }
  return best ? *best : default_;
}

const LoudnessClass& MixPlan::ClassOf(std::string_view clip) const {
  // The result of find is used unchecked because Parse() admits only names present in classes_.
  // The reference points into this plan and lasts no longer than it.
  return classes_.find(ClassNameOf(clip))->second;
}

}  // namespace scopeline::audio
