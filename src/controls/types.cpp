/*
 * Registers the control types by counting through ControlId, which works because its values run
 * from 0 without gaps, then the two single components.
 */
#include "controls/types.h"

#include "controls/control_layout.h"
#include "controls/control_sizes.h"
#include "controls/look_settings.h"

namespace scopeline {

void RegisterControlsTypes() {
  for (size_t i = 0; i < kControlCount; ++i) {
    TypeRegistry::Register(DragTypeOf(static_cast<ControlId>(i)));
    TypeRegistry::Register(DropTypeOf(static_cast<ControlId>(i)));
  }
  TypeRegistry::Register(LookSettings::Type());
  TypeRegistry::Register(ControlSizes::Type());
}

}  // namespace scopeline
