/*
 * Limits buzz requests to the allowed range and, in the default device, records them.
 */
#include "platform/engine/haptics.h"

#include <algorithm>
#include <cmath>

namespace scopeline {

RumbleRequest RumbleRequest::Of(float strength, float seconds) {
  // Infinity becomes 0, not 1; a strength of 1.5 becomes 1.
  const auto within = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
  return {within(strength), within(seconds)};
}

std::unique_ptr<Haptics> Haptics::MakeDefault(Engine&) {
  return std::make_unique<CountingHaptics>();
}

void CountingHaptics::Rumble(float strength, float seconds) {
  const RumbleRequest r = RumbleRequest::Of(strength, seconds);
  // A buzz without length leaves the count and the last values as they were.
  if (r.seconds <= 0.0f) return;
  ++rumbles_;
  lastStrength_ = r.strength;
  lastSeconds_ = r.seconds;
}

}  // namespace scopeline
