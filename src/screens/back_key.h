#pragma once
// The back key (Escape on a desktop, a phone's back): it closes the pop-up on top, or goes back
// one screen, by pressing the way back of the topmost BackTarget that is up. Where nothing
// leads back (the main menu) it asks whether to leave the game.

#include "platform/engine/object.h"

namespace scopeline {

class BackKey : public Component {
 public:
  SCOPELINE_COMPONENT(BackKey)

  // The question "leave the game?", shown by the back key where no BackTarget is up; its own
  // BackTarget leads to Stay. Null on a screen where the back key only goes back.
  GameObject* quitPanel = nullptr;

  void Update() override;
  // The answers of the question: the game ends, or the question goes away.
  void Leave();
  void Stay();

  // What one press of the back key does now; false when nothing answered it.
  bool Back();
};

}  // namespace scopeline
