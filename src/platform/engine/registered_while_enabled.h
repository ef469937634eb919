#pragma once
// A component type whose instances the game finds without searching the scene: their engine
// keeps every one that is enabled and active in the hierarchy in a list, as they come and go.

#include <algorithm>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace scopeline {

// Derive `T` from RegisteredWhileEnabled<T>. A `T` that overrides OnEnable or OnDisable must
// call these too.
template <class T>
class RegisteredWhileEnabled : public Component {
 public:
  // Every `T` of `engine` enabled and active now, in the order they became so.
  static const std::vector<T*>& EnabledIn(Engine& engine) { return engine.State<Enabled>().all; }

  void OnEnable() override { engine().template State<Enabled>().all.push_back(static_cast<T*>(this)); }
  void OnDisable() override { std::erase(engine().template State<Enabled>().all, static_cast<T*>(this)); }

 private:
  struct Enabled {
    std::vector<T*> all;
  };
};

}  // namespace scopeline
