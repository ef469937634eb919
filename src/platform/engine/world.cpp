/*
 * Maps surfaces to their content names and back through one table, and records where a moving
 * object has been.
 */
#include "platform/engine/world.h"

#include "platform/engine/engine.h"

namespace scopeline {
namespace {

// In the order of Surface, whose values index it.
constexpr std::string_view kSurfaceNames[kSurfaceKinds] = {
    "plain", "sand",  "rock", "concrete",   "brick",   "metal",  "wood",
    "snow",  "grass", "canvas", "camouflage", "foliage", "asphalt",
};

}  // namespace

std::optional<Surface> SurfaceNamed(std::string_view name) {
  for (size_t i = 0; i < kSurfaceKinds; ++i)
    if (kSurfaceNames[i] == name) return static_cast<Surface>(i);
  return std::nullopt;
}

std::string_view NameOf(Surface surface) {
  const auto index = static_cast<size_t>(surface);
  return index < kSurfaceKinds ? kSurfaceNames[index] : std::string_view();
}

void Trail::Start() {
  points_.push_back({transform().position(), engine().unscaledTime()});
}

void Trail::Update() {
  const double now = engine().unscaledTime();
  points_.push_back({transform().position(), now});
  // Points are in time order, so trimming stops at the first one young enough; the newest, aged 0,
  // stays unless seconds is negative.
  while (!points_.empty() && now - points_.front().time > seconds)
    points_.pop_front();
}

}  // namespace scopeline
