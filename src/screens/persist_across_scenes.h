#pragma once
// Development aid: one object kept across scenes.

#include "platform/engine/object.h"

namespace scopeline {

// Development aid: keeps the first object that carries it alive for the whole run; every later
// one, whatever object it is, is destroyed as it is created.
class PersistAcrossScenes : public Component {
 public:
  SCOPELINE_COMPONENT(PersistAcrossScenes)

  // Whether an object was kept; false at program start, shared by every carrier.
  static bool created;
  // Forgets the kept object, so the next carrier is kept again (for tests).
  static void Reset() { created = false; }

  // Logs "Dont destroy : " + the object's name; destroys the object at once when `created`,
  // otherwise keeps it across every later scene change and sets `created`.
  void Awake() override;
};

}  // namespace scopeline
