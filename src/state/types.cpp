/*
 * Hands the three component types to the shared registry through one variadic RegisterTypes call.
 */
#include "state/types.h"

#include "state/level_manager.h"
#include "state/level_selection.h"
#include "state/preferences.h"

namespace scopeline {

void RegisterStateTypes() {
  RegisterTypes<LevelManager, LevelSelection, Preferences>();
}

}  // namespace scopeline
