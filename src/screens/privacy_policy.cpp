/*
 * Ties the consent panel's visibility to a stored flag, and registers the operations that record
 * acceptance or open the policy.
 */
#include "screens/privacy_policy.h"

#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"
#include "state/keys.h"

namespace scopeline {

// ---- PrivacyPolicy ----

const TypeInfo& PrivacyPolicy::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("PrivacyPolicy");
    t.Op("btn_Accept", &PrivacyPolicy::btn_Accept).Op("btn_Policy", &PrivacyPolicy::btn_Policy);
    return t;
  }();
  return type;
}

void PrivacyPolicy::Start() {
  // Only the exact value 1 counts as accepted; any other value brings the panel up.
  if (PrivacyPolicyPan) PrivacyPolicyPan->SetActive(engine().store().GetInt(keys::kAccept) != 1);
}

void PrivacyPolicy::btn_Accept() {
  // Start reads this value, so the panel stays hidden the next time it runs.
  engine().store().SetInt(keys::kAccept, 1);
  if (PrivacyPolicyPan) PrivacyPolicyPan->SetActive(false);
}

void PrivacyPolicy::btn_Policy() {
  engine().OpenURL(policyUrl);
}

}  // namespace scopeline
