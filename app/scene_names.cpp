/*
 * Finds objects by a trailing path and works out the shortest such path for an object. EndsWith is
 * the one matching rule, used both to resolve a name and to count how many objects a candidate
 * path fits. The pointers handed out still belong to the engine's scene.
 */
#include "scene_names.h"

#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/weapons.h"
#include "state/level_manager.h"

namespace scopeline::sim {
namespace {

// Gives at least one part: A/B becomes A and B, and an empty name one empty part.
std::vector<std::string> Segments(const std::string& name) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', start)) {
    parts.push_back(name.substr(start, slash - start));
    start = slash + 1;
  }
  parts.push_back(name.substr(start));
  return parts;
}

// Whether the object's own name and its nearest parents' names end with `parts`.
bool EndsWith(const GameObject& o, const std::vector<std::string>& parts) {
  const GameObject* at = &o;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    // Running out of parents with parts left means the path is deeper than the object.
    if (!at || at->name != *it) return false;
    at = at->parent();
  }
  return true;
}

}  // namespace

GameObject* ResolveName(const Engine& engine, const std::string& name) {
  const std::vector<std::string> parts = Segments(name);
  GameObject* active = nullptr;
  GameObject* inactive = nullptr;
  engine.ForEachObject([&](GameObject& o) {
    if (!EndsWith(o, parts)) return true;
    if (o.activeInHierarchy()) {
      active = &o;
      return false;
    }
    // Remembered but not returned yet: an active match may still come later in the walk.
    if (!inactive) inactive = &o;
    return true;
  });
  return active ? active : inactive;
}

std::string PathOf(const Engine& engine, const GameObject& object) {
  std::vector<std::string> parts;
  // Adds one parent at a time until a single object fits. With a Door under East and another under
  // West, Door counts 2 and East/Door counts 1. Counting stops at 2, since more would change
  // nothing.
  for (const GameObject* p = &object; p; p = p->parent()) {
    parts.insert(parts.begin(), p->name);
    int matches = 0;
    engine.ForEachObject([&](GameObject& o) {
      if (EndsWith(o, parts)) ++matches;
      return matches < 2;
    });
    if (matches == 1) break;
  }
  std::string path;
  for (const std::string& part : parts)
    path += (path.empty() ? "" : "/") + part;
  return path;
}

std::vector<GameObject*> MissionEnemies(const Engine& engine) {
  std::vector<GameObject*> enemies;
  const LevelManager* levels = engine.FindObjectOfType<LevelManager>();
  if (!levels) return enemies;
  for (GameObject* mission : levels->Levels) {
    if (!mission || !mission->activeInHierarchy()) continue;
    for (const auto& child : mission->children()) {
      // Only direct children are looked at, and inactive ones are kept.
      if (child->GetComponent<DamageReceiver>() || child->GetComponent<SimpleEnemy>()) {
        enemies.push_back(child.get());
      }
    }
  }
  return enemies;
}

}  // namespace scopeline::sim
