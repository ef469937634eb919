// Which overlay quads are drawn: what a later opaque fill hides is left out, and nothing that
// still shows is.

#include "platform/render/quad_plan.h"

#include <gtest/gtest.h>

#include <string>

namespace scopeline::render {
namespace {

constexpr int kW = 1280, kH = 720;
constexpr Color kOpaque{0.1f, 0.2f, 0.3f, 1.0f};
constexpr Color kGlass{0.1f, 0.2f, 0.3f, 0.92f};

QueuedQuad Fill(Rect r, Color c = kOpaque) {
  QueuedQuad q;
  q.texture = 1;
  q.untextured = true;
  q.rect = r;
  q.top = q.bottom = c;
  return q;
}

QueuedQuad Picture(Rect r) {
  QueuedQuad q = Fill(r, {1.0f, 1.0f, 1.0f, 1.0f});
  q.texture = 7;
  q.untextured = false;
  return q;
}

TEST(QuadPlan, OnlyAnOpaquePlainFillLaterInTheQueueHidesWhatLiesWhollyUnderIt) {
  const QueuedQuad under = Picture({100, 100, 50, 50});
  QueuedQuad rounded = Fill({0, 80, 1280, 640});
  rounded.radius = 18.0f;
  QueuedQuad bordered = Fill({0, 80, 1280, 640});
  bordered.borderWidth = 1.0f;
  bordered.border = {1, 1, 1, 1};
  QueuedQuad invisibleBorder = bordered;
  invisibleBorder.border.a = 0.0f;
  QueuedQuad fading = Fill({0, 80, 1280, 640});
  fading.bottom.a = 0.5f;
  struct Case {
    std::string name;
    QueuedQuad over;
    bool underDrawn;
  } cases[] = {
      {"opaque fill", Fill({0, 80, 1280, 640}), false},
      {"fill of fractional edges well around it", Fill({99.4f, 99.4f, 51.2f, 51.2f}), false},
      {"translucent fill", Fill({0, 80, 1280, 640}, kGlass), true},
      {"rounded fill", rounded, true},
      {"fill with a border", bordered, true},
      {"fill with a border of no colour", invisibleBorder, false},
      {"fill fading at the bottom", fading, true},
      {"opaque picture (its pixels may be transparent)", Picture({0, 80, 1280, 640}), true},
      {"fill covering it but for one pixel", Fill({101, 100, 49, 50}), true},
      {"fill whose shaded edge half a pixel wide lies on it", Fill({99.8f, 99, 51, 52}), true},
  };
  for (const Case& c : cases) {
    const QuadPlan plan = PlanQuads({under, c.over}, kW, kH);
    EXPECT_EQ(plan.drawn[0], c.underDrawn) << c.name;
    EXPECT_TRUE(plan.drawn[1] || plan.clear == 1u) << c.name;
  }
  // Drawn before, an opaque fill hides nothing of what comes after it.
  const QuadPlan before = PlanQuads({Fill({0, 80, 1280, 640}), under}, kW, kH);
  EXPECT_TRUE(before.drawn[0]);
  EXPECT_TRUE(before.drawn[1]);
}

TEST(QuadPlan, WhatLeavesNoMarkIsNotDrawn) {
  QueuedQuad clear = Fill({10, 10, 50, 50}, {1, 1, 1, 0});
  QueuedQuad outline = clear;  // no fill, but a border that shows
  outline.borderWidth = 2.0f;
  outline.border = {1, 1, 1, 1};
  const QuadPlan plan = PlanQuads(
      {clear, outline, Fill({1300, 10, 50, 50}), Fill({10, -80, 50, 60}), Fill({-20, -20, 30, 30})},
      kW, kH);
  EXPECT_FALSE(plan.drawn[0]) << "fully transparent";
  EXPECT_TRUE(plan.drawn[1]) << "only its border shows";
  EXPECT_FALSE(plan.drawn[2]) << "right of the window";
  EXPECT_FALSE(plan.drawn[3]) << "above the window";
  EXPECT_TRUE(plan.drawn[4]) << "partly inside the window";
}

TEST(QuadPlan, ACoverReachingTheWindowEdgeHidesWhatSticksOutPastIt) {
  // The shop opened over the main menu: the menu's button at the window's edge and a label
  // reaching past it are hidden; the bar above the screen is not.
  const QuadPlan plan = PlanQuads({Fill({0, 0, 1280, 80}), Picture({1200, 600, 200, 200}),
                                   Picture({0, 700, 40, 20}), Fill({0, 80, 1280, 640})},
                                  kW, kH);
  EXPECT_TRUE(plan.drawn[0]);
  EXPECT_FALSE(plan.drawn[1]);
  EXPECT_FALSE(plan.drawn[2]);
  EXPECT_TRUE(plan.drawn[3]);
  EXPECT_FALSE(plan.clear);
}

TEST(QuadPlan, AFirstFillOfOneColourOverTheWholeWindowIsAClear) {
  QueuedQuad sky = Fill({0, 0, 1280, 720});
  sky.bottom = {0.5f, 0.6f, 0.7f, 1.0f};
  struct Case {
    std::string name;
    std::vector<QueuedQuad> quads;
    std::optional<size_t> clear;
  } cases[] = {
      {"background under a button", {Fill({0, 0, 1280, 720}), Picture({10, 10, 40, 40})}, 0},
      {"background over what it hides",
       {Picture({10, 10, 40, 40}), Fill({-1, -1, 1282, 722}), Picture({10, 10, 40, 40})},
       1},
      {"gradient", {sky, Picture({10, 10, 40, 40})}, std::nullopt},
      {"translucent", {Fill({0, 0, 1280, 720}, kGlass)}, std::nullopt},
      {"short of the window by a pixel", {Fill({0, 0, 1280, 719})}, std::nullopt},
  };
  for (const Case& c : cases) {
    const QuadPlan plan = PlanQuads(c.quads, kW, kH);
    EXPECT_EQ(plan.clear, c.clear) << c.name;
    if (c.clear) {
      EXPECT_FALSE(plan.drawn[*c.clear]) << c.name << ": drawn and cleared both";
      EXPECT_TRUE(plan.drawn.back()) << c.name;
    }
  }
}

}  // namespace
}  // namespace scopeline::render
