#pragma once
// The first mission's lessons: the first time a player starts mission 1, a card over the view
// teaches, one step at a time, to look around, to zoom, to hold the breath and to fire, each
// with a ring round the control it means. A step goes when the player has done it; after the
// last the lessons are stored as seen (keys::kTutorialSeen) and not shown again, until the
// settings ask for them again.
//
// A hint, not a lock: nothing is paused and nothing takes a finger (the card and the ring take
// none), so the mission runs on under it. It lies on the mission's HUD and is hidden with it
// (the pause, the final shot's camera). The ring follows the control where it stands now (the
// player may have dragged it elsewhere), and the card stands near it, clear of every control and
// of the HUD's counters.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/player_actions.h"
#include "platform/engine/ui.h"

namespace scopeline {

class FpsPlayer;
class LevelManager;
class MissionControls;

class MissionTutorial : public Component {
 public:
  SCOPELINE_COMPONENT(MissionTutorial)

  enum class Step { kLook, kZoom, kBreath, kFire, kDone };

  // ---- scene content ----
  MissionControls* controls = nullptr;  // the acting controls, and through them the player
  LevelManager* levels = nullptr;       // which mission is played
  GameObject* overlay = nullptr;        // the card, the ring and the leader; shown while teaching
  GameObject* card = nullptr;
  Text* title = nullptr;
  Text* body = nullptr;
  Image* icon = nullptr;             // the control's picture, in the card's leading disc
  GameObject* iconDisc = nullptr;
  std::vector<Image*> stepDots;      // one per step, on the card
  GameObject* ring = nullptr;        // round the control the step means
  std::vector<GameObject*> leader;   // dots from the card to the ring
  std::vector<GameObject*> lookArrows;  // beside the ring in the view's middle, for the look step
  // What the card keeps clear of besides the controls: the HUD's own elements (its counters,
  // its buttons) and the minimap.
  std::vector<GameObject*> keepClearOf;
  GameObject* lookArea = nullptr;  // what the look step rings: the view's middle

  // The look step goes after a turn of this many reference-canvas pixels (a few degrees).
  float lookPixels = 80.0f;
  float margin = 28.0f;  // between the card and anything it keeps clear of, and the screen's edge

  // The step taught now (kDone when nothing is shown). The breath step taught with the scope
  // down shows the zoom step's card again: the breath control is there only while scoped.
  Step shown() const;
  static std::string_view NameOf(Step step);

  void Update() override;

 private:
  void Begin();
  void Advance();
  void Finish();
  void Show(Step step);
  void Place(Step step);
  // The leader's dots from the ring (`ringRadius` round `centre`) to the card at `at`.
  void Lead(Vec2 at, Vec2 half, Vec2 centre, float ringRadius);
  GameObject* Target(Step step) const;
  int Fired() const;

  bool decided_ = false;
  bool teaching_ = false;
  Step step_ = Step::kDone;
  float lookedAtStart_ = 0.0f;
  int firedAtStart_ = 0;
  Step drawn_ = Step::kDone;
  InputKind drawnFor_ = InputKind::kUnknown;
  std::string drawnLanguage_;
  double pulseStart_ = 0.0;
  float placedFor_ = 0.0f;  // what the card's place was found for
  std::optional<Vec2> placedAt_;
  bool leaderCrosses_ = false;  // the leader to that place would run under a control
};

}  // namespace scopeline
