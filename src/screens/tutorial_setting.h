#pragma once
// The settings' row that brings the first mission's lessons back: its button sets them as not
// seen (keys::kTutorialSeen to 0), so the next start of mission 1 teaches again. While they are
// waiting to be shown the button says so, in the look of a choice made.

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"
#include "screens/choice_look.h"

namespace scopeline {

class TutorialSetting : public Component {
 public:
  SCOPELINE_COMPONENT(TutorialSetting)

  Button* button = nullptr;
  std::string againTerm;  // the button's label while the lessons are seen: show them again
  std::string readyTerm;  // its label while they wait for the next start of mission 1
  // The button's fill and ink: the lessons seen, and waiting for mission 1.
  ChoiceLook again;
  ChoiceLook ready;

  void ShowTutorialAgain();
  void OnEnable() override { ShowState(); }
  // The store may change under it (another screen, a script): it follows.
  void Update() override { ShowState(); }

 private:
  void ShowState();
  int shown_ = -1;  // what the button shows now: 1 seen, 0 waiting, -1 nothing yet
};

}  // namespace scopeline
