#pragma once
// How the console names scene objects: by name, or by a path `Parent/Child/...` when a name is
// not unique; the first active match wins, then the first inactive one. Printed paths are the
// shortest that name only their object.

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace scopeline::sim {

// The object `name` (a name or a trailing path) names in `engine`'s scenes; null when none.
GameObject* ResolveName(const Engine& engine, const std::string& name);
// The shortest trailing path that names only this object (or its full path).
std::string PathOf(const Engine& engine, const GameObject& object);
// The enemies of the mission being played, in scene order.
std::vector<GameObject*> MissionEnemies(const Engine& engine);

}  // namespace scopeline::sim
