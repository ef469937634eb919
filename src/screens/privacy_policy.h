#pragma once
// The consent panel over the title.

#include <string>

#include "platform/engine/object.h"

namespace scopeline {

// The consent panel, shown over the title until the player accepts it.
class PrivacyPolicy : public Component {
 public:
  SCOPELINE_COMPONENT(PrivacyPolicy)

  GameObject* PrivacyPolicyPan = nullptr;
  // The privacy document's address. Configuration, set by content.
  std::string policyUrl;

  // Shows PrivacyPolicyPan unless the stored "accept" is 1; hides it if it is.
  void Start() override;
  // Stores 1 under "accept" and hides PrivacyPolicyPan.
  void btn_Accept();
  // Opens policyUrl in the system browser.
  void btn_Policy();
};

}  // namespace scopeline
