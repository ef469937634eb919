/*
 * Decides in Awake, through one static flag, whether this object outlives scene changes or is a
 * duplicate to destroy; the early return keeps a duplicate from being marked persistent.
 */
#include "screens/persist_across_scenes.h"

#include "platform/engine/engine.h"

namespace scopeline {

// ---- PersistAcrossScenes ----

bool PersistAcrossScenes::created = false;

const TypeInfo& PersistAcrossScenes::Type() {
  static const TypeInfo type("PersistAcrossScenes");
  return type;
}

void PersistAcrossScenes::Awake() {
  engine().Log("Dont destroy : " + gameObject().name);
  if (created) {
    engine().Destroy(gameObject());
    return;
  }
  engine().DontDestroyOnLoad(gameObject());
  created = true;
}

}  // namespace scopeline
