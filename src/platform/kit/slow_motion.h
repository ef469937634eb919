#pragma once
// The shooter kit's slow motion.

#include "platform/engine/object.h"

namespace scopeline {

// The kit's slow motion: the game runs at `scale` for `seconds` of real time, then at 1.
class SlowMotion : public Component {
 public:
  static void Begin(Engine& engine, float seconds, float scale = 0.3f);
  void Update() override;

 private:
  double remaining_ = 0.0;
  float scale_ = 0.3f;
};

}  // namespace scopeline
