#include "platform/kit/slow_motion.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/world.h"

namespace scopeline {

// ---- slow motion ----

void SlowMotion::Begin(Engine& engine, float seconds, float scale) {
  GameObject* o = engine.CreateObject("SlowMotion");
  auto* slow = o->AddComponent<SlowMotion>();
  slow->remaining_ = seconds;
  slow->scale_ = scale;
  engine.SetTimeScale(scale);
}

void SlowMotion::Update() {
  remaining_ -= engine().unscaledDeltaTime();
  if (remaining_ > 0.0) return;
  // Back to normal speed, unless someone else set another speed meanwhile (a pause, the final
  // shot), which is theirs to end.
  if (engine().timeScale() == scale_) engine().SetTimeScale(1.0f);
  engine().Destroy(gameObject());
}

}  // namespace scopeline
