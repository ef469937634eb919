#pragma once
// A component type whose instances the kit finds without searching the scene: every one that is
// enabled and active in the hierarchy, kept in a list as they come and go.

#include <vector>

#include "platform/engine/object.h"

namespace scopeline {

// Derive `T` from Listed<T>. A `T` that overrides OnEnable or OnDisable must call these too.
template <class T>
class Listed : public Component {
 public:
  // Every `T` enabled and active now, of every engine, in the order they became so.
  static const std::vector<T*>& All() { return List(); }
  void OnEnable() override { List().push_back(static_cast<T*>(this)); }
  void OnDisable() override { std::erase(List(), static_cast<T*>(this)); }

 private:
  static std::vector<T*>& List() {
    static std::vector<T*> all;
    return all;
  }
};

}  // namespace scopeline
