/*
 * Keeps a button in step with the stored lessons flag: a press clears the flag, and ShowState
 * redraws the label and look only when the state differs from what is shown.
 */
#include "screens/tutorial_setting.h"

#include "screens/localized_text.h"
#include "state/keys.h"

namespace scopeline {

const TypeInfo& TutorialSetting::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("TutorialSetting");
    t.Op("ShowTutorialAgain", &TutorialSetting::ShowTutorialAgain);
    return t;
  }();
  return type;
}

void TutorialSetting::ShowTutorialAgain() {
  engine().store().SetInt(keys::kTutorialSeen, 0);
  ShowState();
}

void TutorialSetting::ShowState() {
  const int seen = keys::TutorialSeen(engine().store()) ? 1 : 0;
  // Without a button `shown_` is left alone, so the state is still drawn once a button is set.
  if (seen == shown_ || !button) return;
  shown_ = seen;
  GameObject& o = button->gameObject();
  if (auto* label = o.GetComponent<LocalizedText>()) {
    label->term = seen == 1 ? againTerm : readyTerm;
    label->Refresh();
  }
  Dress(button, seen == 1 ? again : ready);
}

}  // namespace scopeline
