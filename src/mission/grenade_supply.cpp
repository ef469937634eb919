/*
 * Keeps a badge and a button in step with the stored grenade count, reading the store every frame
 * but touching the widgets only when the number changes.
 */
#include "mission/grenade_supply.h"

#include <algorithm>

#include "platform/i18n/localizer.h"
#include "services/toast.h"
#include "state/keys.h"

namespace scopeline {

const TypeInfo& GrenadeSupply::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("GrenadeSupply");
    t.Op("TellWhereFrom", &GrenadeSupply::TellWhereFrom);
    return t;
  }();
  return type;
}

void GrenadeSupply::Show() {
  // A count made negative by hand shows as none.
  const int grenades = std::max(0, engine().store().GetInt(keys::kGrenade));
  // `shown_` starts at -1, which the clamped count cannot equal, so the first call fills both
  // widgets even at 0 grenades.
  if (grenades == shown_) return;
  shown_ = grenades;
  if (count) count->text = std::to_string(grenades);
  if (control) control->interactable = grenades > 0;
}

void GrenadeSupply::TellWhereFrom() {
  if (Toast* toast = engine().State<Toasts>().current) {
    toast->ShowToastMessage(engine().Service<Localizer>().Translate("Game.Notice.NoGrenades"),
                            Toast::ToastLength::Long);
  }
}

}  // namespace scopeline
