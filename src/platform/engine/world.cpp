#include "platform/engine/world.h"

#include "platform/engine/engine.h"

namespace scopeline {

void Trail::Start() {
  points_.push_back({transform().position(), engine().unscaledTime()});
}

void Trail::Update() {
  const double now = engine().unscaledTime();
  points_.push_back({transform().position(), now});
  while (!points_.empty() && now - points_.front().time > seconds)
    points_.pop_front();
}

}  // namespace scopeline
