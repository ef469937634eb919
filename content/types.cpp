#include "controls/types.h"

#include "content/content.h"
#include "menus/types.h"
#include "mission/types.h"
#include "platform/games/game_services_screen.h"
#include "screens/types.h"
#include "services/types.h"
#include "state/types.h"

namespace scopeline::content {

void RegisterAllTypes() {
  RegisterGameServicesTypes();
  RegisterStateTypes();
  RegisterServicesTypes();
  RegisterScreensTypes();
  RegisterControlsTypes();
  RegisterMenusTypes();
  RegisterMissionTypes();
}

}  // namespace scopeline::content
