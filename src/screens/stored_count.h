#pragma once
// A count the store keeps, shown as it stands: the health packs and grenades of the inventory.
// It re-reads the store every frame, as the menu's counters do, so a pack bought or used shows
// at once.

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace scopeline {

class StoredCount : public Component {
 public:
  SCOPELINE_COMPONENT(StoredCount)

  std::string key;  // an int in the store
  Text* text = nullptr;

  void Start() override { Show(); }
  void Update() override { Show(); }

 private:
  void Show();
  int shown_ = 0;
};

}  // namespace scopeline
