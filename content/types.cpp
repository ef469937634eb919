#include "controls/types.h"

#include <mutex>

#include "content/content.h"
#include "menus/types.h"
#include "mission/types.h"
#include "platform/games/game_services_screen.h"
#include "screens/types.h"
#include "services/types.h"
#include "state/types.h"

namespace scopeline::content {

void RegisterAllTypes() {
  // Filled once for the whole process, the first time any host asks, and only read after: the
  // types are the program's, the same for every run, so hosts on other threads share it safely.
  static std::once_flag filled;
  std::call_once(filled, [] {
    RegisterGameServicesTypes();
    RegisterStateTypes();
    RegisterServicesTypes();
    RegisterScreensTypes();
    RegisterControlsTypes();
    RegisterMenusTypes();
    RegisterMissionTypes();
  });
}

}  // namespace scopeline::content
