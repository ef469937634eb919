// The first mission's lessons as a player meets them in the window, driven by real fingers (SDL's
// touch events): the card and its ring stand by the control each step means, clear of every
// control, wherever the control stands; each step goes when it is done, and the last one leaves
// the lessons stored as seen.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "mission/mission_controls.h"
#include "mission/mission_tutorial.h"
#include "platform/render/overlay.h"
#include "state/keys.h"
#include "window_front.h"
#include "window_session.h"
#include "xvfb.h"

namespace scopeline {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Frame {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // (x, y) in window pixels from the top-left, as the rows are read.
  const uint8_t* At(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return &rgba[(static_cast<size_t>(y) * w + x) * 4];
  }
};

bool Amber(const uint8_t* p) {
  // #F2A81D, as drawn over any ground.
  return p[0] > 200 && p[1] > 130 && p[1] < 200 && p[2] < 90;
}
bool PanelDark(const uint8_t* p) {
  // The card's ground, #1B232B at 92%, over a bright world: dark, a little blue.
  return p[0] < 60 && p[1] < 70 && p[2] < 80;
}

class TutorialWindow : public test::WindowTest<::testing::Test, kWidth, kHeight> {
 protected:
  Frame Shot() {
    Frame f;
    f.rgba = window->DrawAndRead(engine(), f.w, f.h);
    return f;
  }
  void Hold(Vec2 at, int frames) {
    Finger(SDL_FINGERDOWN, at);
    Step(frames);
    Finger(SDL_FINGERUP, at);
    Step(2);
  }
  Vec2 CentreOf(const std::string& name) {
    const Vec3 at = engine().Find(name)->transform.position();
    return {at.x, at.y};
  }
  // Whether the overlay holds the lessons' ring: an amber stroke of 6 canvas pixels.
  bool RingDrawn() {
    for (const render::OverlayItem& item : render::CollectOverlay(engine())) {
      if (item.kind == render::OverlayItem::Kind::kFill && item.borderWidth == 6.0f &&
          item.borderColor == Color::Hex(0xF2A81D))
        return true;
    }
    return false;
  }
  MissionTutorial::Step Shown() {
    const auto* lessons = engine().FindObjectOfType<MissionTutorial>();
    return lessons ? lessons->shown() : MissionTutorial::Step::kDone;
  }

  // The ring is drawn round `control`: amber on most of a circle about its centre, and the card
  // stands near it, its ground drawn, clear of every control shown.
  void ExpectPointedAt(const std::string& control, const std::string& shot) {
    Step(2);
    const Frame f = Shot();
    Keep(shot);
    const render::Rect target = OnWindow(control);
    const render::Rect ring = OnWindow("TutorialRing");
    const float cx = target.x + target.w / 2, cy = target.y + target.h / 2;
    EXPECT_NEAR(ring.x + ring.w / 2, cx, 2.0f) << "the ring is not round " << control;
    EXPECT_NEAR(ring.y + ring.h / 2, cy, 2.0f) << "the ring is not round " << control;
    EXPECT_GT(ring.w, target.w) << "the ring lies inside " << control;
    // Along the ring's stroke (6 canvas pixels, inside its rectangle's edge).
    const float radius = ring.w / 2 - 3.0f * kHeight / 1080.0f;
    int amber = 0, samples = 0;
    for (int a = 0; a < 72; ++a) {
      const double t = a * 3.14159265 / 36;
      const uint8_t* p = f.At(static_cast<int>(std::lround(cx + radius * std::cos(t))),
                              static_cast<int>(std::lround(cy + radius * std::sin(t))));
      amber += Amber(p) ? 1 : 0;
      ++samples;
    }
    EXPECT_GT(amber, samples * 6 / 10) << "the ring round " << control << " is not drawn";
    // The card: its ground dark in most of its margin band, and its edge near the control.
    const render::Rect card = OnWindow("TutorialCard");
    int dark = 0, n = 0;
    for (int x = static_cast<int>(card.x) + 4; x < static_cast<int>(card.x + card.w) - 4; x += 3) {
      for (const int y : {static_cast<int>(card.y) + 5, static_cast<int>(card.y + card.h) - 5}) {
        dark += PanelDark(f.At(x, y)) ? 1 : 0;
        ++n;
      }
    }
    EXPECT_GT(dark, n * 9 / 10) << "the card's ground is not drawn by " << control;
    const float dx = std::max({card.x - (target.x + target.w), target.x - (card.x + card.w), 0.0f});
    const float dy = std::max({card.y - (target.y + target.h), target.y - (card.y + card.h), 0.0f});
    EXPECT_LT(std::hypot(dx, dy), 560.0f * kHeight / 1080.0f)
        << "the card stands far from " << control;
    const MissionControls* controls = engine().FindObjectOfType<MissionControls>();
    std::vector<GameObject*> shown(controls->controls.begin(), controls->controls.end());
    shown.push_back(controls->breathButton);
    for (const GameObject* o : shown) {
      if (!o || !o->activeInHierarchy()) continue;
      const render::Rect c = OnWindow(o->name);
      const bool overlaps = card.x < c.x + c.w && c.x < card.x + card.w && card.y < c.y + c.h &&
                            c.y < card.y + card.h;
      EXPECT_FALSE(overlaps) << "the card covers " << o->name << " while pointing at " << control;
    }
  }
};

TEST_F(TutorialWindow, EachStepPointsAtItsControlAndGoesWhenDone) {
  Run("tutorial on\n");
  StartMission(1);
  Step(2);
  ASSERT_EQ(Shown(), MissionTutorial::Step::kLook);
  ExpectPointedAt("Crosshair", "tutorial_look.png");
  // A finger on the card turns the view like any other: the card takes none.
  const Vec2 card = CentreOf("TutorialCard");
  Drag(card, {12.0f, 0.0f});
  EXPECT_EQ(Shown(), MissionTutorial::Step::kLook) << "a nudge of the view counted as a look";
  Drag(card, {160.0f, 0.0f});
  ASSERT_EQ(Shown(), MissionTutorial::Step::kZoom) << "a drag across the view did not count";
  ExpectPointedAt("Zoom", "tutorial_zoom.png");

  // Zoom dragged elsewhere (a layout of the player's own, or anchored to another edge): the
  // ring and the card follow it.
  GameObject* zoom = engine().Find("Zoom");
  const Vec3 designed = zoom->transform.position();
  zoom->transform.SetPosition({420.0f, 620.0f, 0.0f});
  ExpectPointedAt("Zoom", "tutorial_zoom_moved.png");
  zoom->transform.SetPosition(designed);

  Hold(CentreOf("Zoom"), 1);
  ASSERT_EQ(Shown(), MissionTutorial::Step::kBreath);
  ExpectPointedAt("HoldBreath", "tutorial_breath.png");
  Hold(CentreOf("HoldBreath"), 20);
  ASSERT_EQ(Shown(), MissionTutorial::Step::kFire);
  ExpectPointedAt("Fire", "tutorial_fire.png");
  EXPECT_FALSE(keys::TutorialSeen(engine().store())) << "stored as seen before the last step";
  Hold(CentreOf("Fire"), 2);
  EXPECT_EQ(Shown(), MissionTutorial::Step::kDone);
  EXPECT_TRUE(keys::TutorialSeen(engine().store()));
  EXPECT_FALSE(RingDrawn()) << "the lessons are still drawn after the last step";
}

// Paused, and during the final shot, the lessons are hidden with the rest of the HUD.
TEST_F(TutorialWindow, HiddenWithTheHud) {
  Run("tutorial on\n");
  StartMission(1);
  Step(2);
  ASSERT_EQ(Shown(), MissionTutorial::Step::kLook);
  EXPECT_TRUE(RingDrawn());
  Run("run 6\nshoot Enemy1 head\nstep 1\nshoot Enemy2 body\nstep 1\nshoot Enemy2 body\nstep 1\n"
      "shoot Enemy3 body\nstep 1\nshoot Enemy3 body\nstep 1\nshoot Enemy4 body\nstep 1\n");
  ASSERT_TRUE(engine().Find("FinalBullet")) << "the last kill launched no bullet";
  Step(10);
  EXPECT_FALSE(RingDrawn()) << "the lessons are drawn over the final shot";
  EXPECT_TRUE(render::CollectOverlay(engine()).empty());
}

}  // namespace
}  // namespace scopeline
