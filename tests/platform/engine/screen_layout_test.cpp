// Where the interface stands on windows of every shape: the canvas a window gets, where an
// element goes by the edge it belongs to, the safe area, a player's own places for the controls,
// and the pass that moves a scene's elements.

#include "platform/engine/screen_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace scopeline {
namespace {

TEST(ScreenLayout, AWindowGetsACanvasOfItsShapeWithTextAsLargeAsOnSixteenByNine) {
  const struct {
    float w, h;
    Vec2 canvas;
    float scale;
  } cases[] = {
      {1920, 1080, {1920, 1080}, 1.0f},
      {1280, 720, {1920, 1080}, 720.0f / 1080.0f},
      {2400, 1080, {2400, 1080}, 1.0f},          // a 20:9 phone: wider, not smaller
      {1024, 768, {1536, 1152}, 1024.0f / 1536.0f},  // 4:3: as large as 1280x720's
      {2048, 1536, {1536, 1152}, 2048.0f / 1536.0f},
      {0, 0, {1920, 1080}, 1.0f},  // no window yet
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CanvasFor(c.w, c.h), c.canvas) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(CanvasScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
  }
  // Body text at 1024x768 is drawn at least as large as at 1280x720.
  EXPECT_GE(CanvasScale(1024, 768), CanvasScale(1280, 720));
}

TEST(ScreenLayout, InsetsAreInCanvasPixelsAndNeverTakeMoreThanHalf) {
  const ScreenLayout l = LayoutFor(1024, 768, {.left = 100, .top = 0, .right = -5, .bottom = 0});
  EXPECT_FLOAT_EQ(l.safe.left, 150.0f);  // 100 window pixels at 2/3 of a window pixel each
  EXPECT_EQ(l.safe.right, 0.0f);         // a negative inset is none
  const ScreenLayout huge = LayoutFor(1920, 1080, {.left = 5000});
  EXPECT_EQ(huge.safe.left, 960.0f);
  EXPECT_EQ(LayoutFor(1920, 1080, {}), ScreenLayout{});
}

TEST(ScreenLayout, AnElementBelongsToTheEdgeItStandsBy) {
  const AxisSpan parent{0, 1920};
  const struct {
    AxisSpan child;
    Anchor anchor;
  } cases[] = {
      {{0, 1920}, Anchor::kStretch},       // a backdrop
      {{0.3f, 1919.8f}, Anchor::kStretch},  // within half a pixel of both edges
      {{-1500, 420}, Anchor::kFromCentre},  // a scope band reaching past the edge
      {{1800, 2000}, Anchor::kFromCentre},
      {{40, 240}, Anchor::kLow},             // the stick
      {{1680, 1880}, Anchor::kHigh},         // Fire
      {{660, 1260}, Anchor::kMiddle},        // a centred card
      {{500, 700}, Anchor::kLow},            // middle at 600: in the left third
      {{600, 700}, Anchor::kMiddle},         // middle at 650
  };
  for (const auto& c : cases)
    EXPECT_EQ(AnchorOf(c.child, parent), c.anchor) << c.child.lo << ".." << c.child.hi;
}

TEST(ScreenLayout, AnElementKeepsItsDistanceToItsEdgeAndStaysInTheSafeArea) {
  const AxisSpan ref{0, 1920};
  const Placed wide{{0, 2400}, {0, 2400}};
  const Placed narrow{{0, 1536}, {0, 1536}};
  const Placed inset{{0, 2400}, {100, 2400}};  // a cut-out on the left
  const struct {
    const char* what;
    AxisSpan child;
    Placed now;
    bool keepOut;
    AxisSpan placed;
  } cases[] = {
      {"stick on a wide phone", {40, 240}, wide, false, {40, 240}},
      {"fire on a wide phone", {1680, 1880}, wide, false, {2160, 2360}},
      {"card on a wide phone", {660, 1260}, wide, false, {900, 1500}},
      {"backdrop on a wide phone", {0, 1920}, wide, false, {0, 2400}},
      {"backdrop under an inset", {0, 1920}, inset, false, {0, 2400}},
      {"full-width text beside an inset", {0, 1920}, inset, true, {100, 2400}},
      {"scope band", {-1500, 420}, wide, false, {-1260, 660}},
      {"scope band under an inset", {-1500, 420}, inset, false, {-1260, 660}},
      {"stick beside an inset", {40, 240}, inset, false, {140, 340}},
      {"card centred in the safe area", {660, 1260}, inset, false, {950, 1550}},
      {"fire on 4:3", {1680, 1880}, narrow, false, {1296, 1496}},
      {"card on 4:3", {660, 1260}, narrow, false, {468, 1068}},
      // Kept inside: a wide card in the left third of a narrow parent, at the edge.
      {"pushed in from an inset", {0, 300}, {{0, 1536}, {200, 1536}}, false, {200, 500}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnchorSpan(c.child, ref, c.now, c.keepOut), c.placed) << c.what;
  }
}

TEST(ScreenLayout, AControlsOwnPlaceKeepsItsEdgeAndReadsBackTheSame) {
  const struct {
    float point;
    AxisSpan safe;
    float placed;
  } cases[] = {
      {200, {0, 1920}, 200},     // the reference canvas: as stored
      {200, {0, 2400}, 200},     // near the left edge: stays
      {1800, {0, 2400}, 2280},   // near the right edge: keeps its 120
      {960, {0, 2400}, 1200},    // the middle stays the middle
      {200, {150, 1536}, 350},   // beside an inset
      {1800, {0, 1536}, 1416},
      {960, {0, 1536}, 768},
      {960, {0, 1000}, 500},     // too narrow for three parts: scaled whole
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(EdgePoint(c.point, 1920, c.safe), c.placed) << c.point;
    EXPECT_NEAR(ReferencePoint(c.placed, 1920, c.safe), c.point, 1e-3f) << c.point;
  }
  // Every place of a wide canvas comes back where it was dragged.
  for (float x = -50; x <= 2450; x += 37.5f)
    EXPECT_NEAR(EdgePoint(ReferencePoint(x, 1920, {0, 2400}), 1920, {0, 2400}), x, 1e-3f) << x;
}

// A scene of a backdrop, a top bar with a button at each end, a centred card with a button on
// it, and the two controls at the bottom corners.
struct Hud {
  Engine engine;
  GameObject* backdrop = nullptr;
  GameObject* bar = nullptr;
  GameObject* back = nullptr;
  GameObject* coins = nullptr;
  GameObject* card = nullptr;
  GameObject* onCard = nullptr;
  GameObject* stick = nullptr;
  GameObject* fire = nullptr;

  Hud() {
    engine.RegisterScene("Hud", [this](Scene& s) {
      auto element = [&](const char* name, GameObject* parent, Vec2 at, Vec2 size) {
        GameObject* o = s.CreateObject(name, parent);
        o->transform.localPosition = Vec3(at, 0.0f);
        o->AddComponent<RectTransform>()->size = size;
        return o;
      };
      backdrop = element("Backdrop", nullptr, {960, 540}, {1920, 1080});
      bar = element("Bar", backdrop, {0, 480}, {1920, 120});
      back = element("Back", bar, {-880, 0}, {120, 100});
      coins = element("Coins", bar, {800, 0}, {240, 80});
      card = element("Card", backdrop, {0, -40}, {900, 600});
      onCard = element("OnCard", card, {-300, -200}, {200, 90});
      stick = element("Stick", backdrop, {-760, -340}, {300, 300});
      fire = element("Fire", backdrop, {780, -360}, {200, 200});
    });
    engine.LoadScene("Hud");
    engine.ApplyPendingLoad();
    engine.Frame(1.0f / 60.0f);
  }
  static Vec2 At(const GameObject* o) { return Vec2(o->transform.position()); }
  static Vec2 Size(const GameObject* o) { return o->GetComponent<RectTransform>()->size; }
};

TEST(ScreenLayout, TheReferenceCanvasMovesNothing) {
  Hud hud;
  EXPECT_EQ(Hud::At(hud.back), Vec2(80, 1020));
  EXPECT_EQ(Hud::At(hud.fire), Vec2(1740, 180));
  EXPECT_EQ(Hud::At(hud.onCard), Vec2(660, 300));
  EXPECT_EQ(Hud::Size(hud.bar), Vec2(1920, 120));
}

TEST(ScreenLayout, AWidePhonePutsTheControlsAtItsSidesAndCentresTheCard) {
  Hud hud;
  hud.engine.SetLayout(LayoutFor(2400, 1080, {}));
  hud.engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(Hud::Size(hud.backdrop), Vec2(2400, 1080));
  EXPECT_EQ(Hud::Size(hud.bar), Vec2(2400, 120));
  EXPECT_EQ(Hud::At(hud.back), Vec2(80, 1020));
  EXPECT_EQ(Hud::At(hud.coins), Vec2(2240, 1020));
  EXPECT_EQ(Hud::At(hud.card), Vec2(1200, 500));
  EXPECT_EQ(Hud::At(hud.onCard), Vec2(900, 300));  // the card's content moves with it
  EXPECT_EQ(Hud::At(hud.stick), Vec2(200, 200));
  EXPECT_EQ(Hud::At(hud.fire), Vec2(2220, 180));
  // Back on a 16:9 window, everything is where the scene put it.
  hud.engine.SetLayout(ScreenLayout{});
  hud.engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(Hud::At(hud.coins), Vec2(1760, 1020));
  EXPECT_EQ(Hud::Size(hud.bar), Vec2(1920, 120));
}

TEST(ScreenLayout, A4By3WindowKeepsTheTopBarAtTheTop) {
  Hud hud;
  hud.engine.SetLayout(LayoutFor(1024, 768, {}));
  hud.engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(Hud::Size(hud.backdrop), Vec2(1536, 1152));
  EXPECT_EQ(Hud::At(hud.bar).y, 1152.0f - 60.0f);
  EXPECT_EQ(Hud::At(hud.back), Vec2(80, 1092));
  EXPECT_EQ(Hud::At(hud.fire), Vec2(1356, 180));
  EXPECT_EQ(Hud::At(hud.card), Vec2(768, 528));  // the middle third spread evenly
}

TEST(ScreenLayout, AnInsetMovesWhatIsReadOrTouchedButNotTheBackdrop) {
  Hud hud;
  hud.engine.SetAskedInsets({.left = 100});
  hud.engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(Hud::Size(hud.backdrop), Vec2(1920, 1080));
  EXPECT_EQ(Hud::Size(hud.bar), Vec2(1920, 120));
  EXPECT_EQ(Hud::At(hud.back), Vec2(180, 1020));
  EXPECT_EQ(Hud::At(hud.stick), Vec2(300, 200));
  EXPECT_EQ(Hud::At(hud.fire), Vec2(1740, 180));
  EXPECT_EQ(Hud::At(hud.card), Vec2(1010, 500));
}

TEST(ScreenLayout, WhatTheGameMovedStaysMovedOnANewLayout) {
  Hud hud;
  hud.fire->transform.localPosition.x += 30.0f;  // a knob following a finger, say
  hud.engine.SetLayout(LayoutFor(2400, 1080, {}));
  hud.engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(Hud::At(hud.fire), Vec2(2250, 180));
}

TEST(ScreenLayout, AnElementMadeLaterIsPlacedToo) {
  Hud hud;
  hud.engine.SetLayout(LayoutFor(2400, 1080, {}));
  hud.engine.Frame(1.0f / 60.0f);
  GameObject* late = hud.engine.CreateObject("Late", hud.backdrop);
  late->transform.localPosition = Vec3(900, 0, 0);  // at the right edge of the reference
  late->AddComponent<RectTransform>()->size = {100, 100};
  hud.engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(Hud::At(late), Vec2(2340, 540));
}

TEST(ScreenLayout, ElementsThatTouchMoveTogetherAsAGroup) {
  Engine engine;
  GameObject *left = nullptr, *right = nullptr, *alone = nullptr;
  engine.RegisterScene("Row", [&](Scene& s) {
    GameObject* page = s.CreateObject("Page");
    page->transform.localPosition = Vec3(960, 540, 0);
    page->AddComponent<RectTransform>()->size = {1920, 1080};
    auto card = [&](const char* name, float x, float side = 300) {
      GameObject* o = s.CreateObject(name, page);
      o->transform.localPosition = Vec3(x - 960, 0, 0);
      o->AddComponent<RectTransform>()->size = {side, side};
      return o;
    };
    // Two cards 20 pixels apart across the border of the left third, a smaller one far off on
    // the left.
    left = card("Left", 500);
    right = card("Right", 820);
    alone = card("Alone", 160, 100);
  });
  engine.LoadScene("Row");
  engine.ApplyPendingLoad();
  engine.SetLayout(LayoutFor(2400, 1080, {}));
  engine.Frame(1.0f / 60.0f);
  // The pair spans 350..970, its middle in the middle third: it keeps its place to the centre.
  EXPECT_EQ(left->transform.position().x, 740.0f);
  EXPECT_EQ(right->transform.position().x, 1060.0f);
  EXPECT_EQ(alone->transform.position().x, 160.0f);
}

// A row of equal cards whose gaps are wider than the touching distance but narrower than the
// cards (a shop's packs) goes together too: on a narrow screen none slides over another.
TEST(ScreenLayout, ARowOfEqualCardsMovesTogether) {
  Engine engine;
  std::vector<GameObject*> cards;
  engine.RegisterScene("Row", [&](Scene& s) {
    GameObject* page = s.CreateObject("Page");
    page->transform.localPosition = Vec3(960, 540, 0);
    page->AddComponent<RectTransform>()->size = {1920, 1080};
    for (float x : {480.0f, 960.0f, 1440.0f}) {
      GameObject* o = s.CreateObject("Card", page);
      o->transform.localPosition = Vec3(x - 960, 0, 0);
      o->AddComponent<RectTransform>()->size = {420, 600};
      cards.push_back(o);
    }
  });
  engine.LoadScene("Row");
  engine.ApplyPendingLoad();
  engine.SetLayout(LayoutFor(1024, 768, {}));
  engine.Frame(1.0f / 60.0f);
  ASSERT_EQ(cards.size(), 3u);
  // Centred on the 1536-wide canvas, 480 apart as designed.
  EXPECT_EQ(cards[0]->transform.position().x, 288.0f);
  EXPECT_EQ(cards[1]->transform.position().x, 768.0f);
  EXPECT_EQ(cards[2]->transform.position().x, 1248.0f);
}

}  // namespace
}  // namespace scopeline
