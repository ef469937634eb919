#pragma once
// How loud each clip plays: every clip belongs to a loudness class, and the class sets its
// peak (a clip is scaled so its own loudest sample lands there), its bus (music or effects),
// and, for a sound heard from a place, how it fades and dulls with distance. A clip the plan
// does not name belongs to the default class, so a new clip is never left without a level.
//
// Data (content/sounds/mix.json):
//   {"version":1, "default":"CLASS", "classes":{"NAME":{CLASS}, ...}, "clips":{"CLIP":"CLASS"}}
// CLASS: "peak" dBFS (-60..0), "bus" "effects"|"music" ("effects"),
//        "distance":{"near" m, "far" m, "cutoffNear" Hz, "cutoffFar" Hz, "floor" dB}:
//        within `near` the clip plays at its peak; beyond, its level falls as near / distance
//        (6 dB each time the distance doubles, never more than `floor` below its peak) and its
//        low-pass cutoff falls from cutoffNear at `near` to cutoffFar at `far` and beyond.
// A clip name ending in "*" names every clip that starts with what comes before it (the
// rifles' "Shot_*"); an exact name wins over a pattern, a longer pattern over a shorter one.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/mixer.h"

namespace scopeline::audio {

struct Fade {
  float near = 10.0f;
  float far = 150.0f;
  float cutoffNear = 16000.0f;
  float cutoffFar = 1500.0f;
  float floor = -40.0f;
};

struct LoudnessClass {
  float peak = -12.0f;
  Bus bus = Bus::kEffects;
  std::optional<Fade> distance;

  // The clip's gain (its samples peaking at 1), low-pass and pan, `metres` away and `pan` to
  // the side (-1 left, 1 right); a class without a fade ignores the distance.
  Placement At(float metres, float pan) const;
};

class MixPlan {
 public:
  // On malformed input gives nothing and sets `error` to what is wrong and where.
  static std::optional<MixPlan> Parse(std::string_view json, std::string& error);

  const LoudnessClass& ClassOf(std::string_view clip) const;
  // The class's name for `clip` (the default's for a clip not named).
  const std::string& ClassNameOf(std::string_view clip) const;
  const std::map<std::string, LoudnessClass, std::less<>>& classes() const { return classes_; }

 private:
  std::map<std::string, LoudnessClass, std::less<>> classes_;
  std::map<std::string, std::string, std::less<>> clips_;     // exact names
  std::map<std::string, std::string, std::less<>> prefixes_;  // "Shot_" for "Shot_*"
  std::string default_;
};

}  // namespace scopeline::audio
