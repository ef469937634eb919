// Which overlay quads are drawn: what a later opaque fill hides is left out, and nothing that
// still shows is.

#include "platform/render/quad_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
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

// The rounded shape as the overlay's shader works it out for a pixel centre: how much of the
// pixel the fill covers, and how much of it is border.
struct Shade {
  float inside, border;
};
Shade ShadeAt(const QueuedQuad& q, float px, float py, float shift = 0.0f) {
  const Rect& f = q.Frame();
  const float hx = f.w / 2.0f, hy = f.h / 2.0f;
  const float lx = px - (f.x + hx), ly = py - (f.y + hy);
  const float radius = std::min(q.radius, std::min(hx, hy));
  const float qx = std::abs(lx) - (hx - radius), qy = std::abs(ly) - (hy - radius);
  const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                  std::min(std::max(qx, qy), 0.0f) - radius + shift;
  const float inside = std::clamp(0.5f - d, 0.0f, 1.0f);
  const float border = q.borderWidth > 0.0f ? std::clamp(0.5f + d + q.borderWidth, 0.0f, 1.0f) : 0.0f;
  return {inside, border};
}

TEST(AddQuad, APanelIsCutIntoPiecesThatCoverItOnceAndPaintWhatItWould) {
  auto panel = [](Rect r, float radius, float border) {
    QueuedQuad q = Fill(r, kGlass);
    q.radius = radius;
    q.borderWidth = border;
    q.border = {0.3f, 0.4f, 0.5f, 1.0f};
    return q;
  };
  const QueuedQuad cases[] = {
      panel({27.3f, 106.7f, 1227.1f, 507.4f}, 12.0f, 0.7f),  // a dialog at 1280x720
      panel({63.0f, 213.0f, 153.0f, 373.0f}, 12.0f, 2.7f),   // a glowing card
      panel({10.5f, 10.5f, 60.0f, 60.0f}, 30.0f, 0.0f),      // a round button: too small to cut
      panel({100, 100, 400, 200}, 0.0f, 3.0f),               // square with a thick border
      panel({100, 100, 400, 200}, 40.0f, 0.0f),              // no border
      panel({716.7f, 14.7f, 200.0f, 50.7f}, 25.3f, 1.3f),    // a pill: round ends only
      panel({100.4f, 100.6f, 300.0f, 8.3f}, 2.0f, 0.7f),     // a thin bar
      panel({100, 100, 400, 200}, 12.0f, 2.0f),              // whole pixels: a border only
  };
  // A straight edge on whole pixels without a border changes nothing: no rows of its own.
  {
    std::vector<QueuedQuad> pieces;
    AddQuad(panel({100, 100, 400, 200}, 12.0f, 0.0f), pieces);
    EXPECT_EQ(pieces.size(), 7u);  // four corners, the inside and the two beside the corners
  }
  for (const QueuedQuad& q : cases) {
    std::vector<QueuedQuad> pieces;
    AddQuad(q, pieces);
    ASSERT_FALSE(pieces.empty());
    const Rect& r = q.rect;
    for (const QueuedQuad& p : pieces) {
      EXPECT_EQ(p.Frame().x, r.x);
      EXPECT_EQ(p.Frame().w, r.w);
      const bool plain = p.radius == 0.0f && p.borderWidth == 0.0f;
      if (plain) {
        // Plain pieces go through the cheap shading, which needs whole pixels.
        for (float v : {p.rect.x, p.rect.y, p.rect.w, p.rect.h}) EXPECT_EQ(v, std::round(v));
      } else {
        EXPECT_EQ(p.radius, q.radius);
        EXPECT_EQ(p.borderWidth, q.borderWidth);
      }
    }
    // Every pixel centre inside the panel lies in exactly one piece, and where that piece is
    // plain the rounded shape would have painted the plain fill there too.
    for (float py = std::floor(r.y) + 0.5f; py < r.y + r.h + 1.0f; py += 1.0f) {
      for (float px = std::floor(r.x) + 0.5f; px < r.x + r.w + 1.0f; px += 1.0f) {
        int covering = 0;
        const QueuedQuad* in = nullptr;
        for (const QueuedQuad& p : pieces) {
          if (px >= p.rect.x && px < p.rect.x + p.rect.w && py >= p.rect.y &&
              py < p.rect.y + p.rect.h) {
            ++covering;
            in = &p;
          }
        }
        const bool insidePanel = px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h;
        ASSERT_EQ(covering, insidePanel ? 1 : 0) << px << "," << py;
        if (in && in->radius == 0.0f && in->borderWidth == 0.0f) {
          // A plain piece paints its own colour: what the rounded shading gives this pixel,
          // as the shader places it at mediump (half floats: a pixel 300 from the middle to a
          // quarter of a pixel).
          const Rect& f = q.Frame();
          const float far =
              std::max(std::abs(px - (f.x + f.w / 2.0f)), std::abs(py - (f.y + f.h / 2.0f)));
          const float placed = std::ldexp(1.0f, std::ilogb(std::max(far, 1.0f)) - 9);
          auto colourAt = [&](float shift) {
            const Shade shade = ShadeAt(q, px, py, shift);
            const float k = shade.border * q.border.a;
            return Color{q.top.r + (q.border.r - q.top.r) * k, q.top.g + (q.border.g - q.top.g) * k,
                         q.top.b + (q.border.b - q.top.b) * k,
                         (q.top.a + (1.0f - q.top.a) * k) * shade.inside};
          };
          // The colours the shading gives anywhere within that placing.
          float lo[4] = {2, 2, 2, 2}, hi[4] = {-1, -1, -1, -1};
          for (int step = -8; step <= 8; ++step) {
            const Color c = colourAt(placed * static_cast<float>(step) / 8.0f);
            const float v[4] = {c.r, c.g, c.b, c.a};
            for (int k = 0; k < 4; ++k)
              lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
          }
          const Color& got = in->top;
          ASSERT_EQ(in->top.a, in->bottom.a) << px << "," << py;
          constexpr float kHalfStep = 1.0f / 256.0f;  // half floats' rounding of the mixing
          const float g[4] = {got.r, got.g, got.b, got.a};
          for (int k = 0; k < 4; ++k) {
            ASSERT_GE(g[k], lo[k] - kHalfStep) << px << "," << py << " channel " << k;
            ASSERT_LE(g[k], hi[k] + kHalfStep) << px << "," << py << " channel " << k;
          }
        }
      }
    }
  }
  // What has no rounded edge to work out, or no room inside, goes in whole.
  const QueuedQuad whole[] = {Fill({0, 0, 300, 300}), Picture({0, 0, 300, 300}),
                              panel({0, 0, 26, 300}, 12.0f, 1.0f)};
  for (const QueuedQuad& q : whole) {
    std::vector<QueuedQuad> pieces;
    AddQuad(q, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_FALSE(pieces[0].frame);
  }
}

TEST(CutCovered, WhatALaterOpaqueQuadPaintsIsCutOutAndEveryOtherPixelIsShadedAsBefore) {
  // Each quad known by its red; its pieces keep it.
  auto tagged = [](QueuedQuad q, int tag) {
    q.top.r = q.bottom.r = static_cast<float>(tag) / 1000.0f;
    return q;
  };
  QueuedQuad framed = Fill({300.0f, 200.0f, 400.0f, 300.0f});
  framed.frame = Rect{280.0f, 180.0f, 440.0f, 340.0f};  // a piece of a rounded panel
  std::vector<std::vector<QueuedQuad>> scenes = {
      // A backdrop, a glass card on it, an opaque button on the card, a picture over the edge.
      {Fill({0, 0, 1280, 720}), Fill({100.0f, 80.0f, 600.0f, 400.0f}, kGlass),
       Fill({150.5f, 120.25f, 300.0f, 90.5f}), Picture({500, 300, 300, 200})},
      // A panel over another, both on fractional edges, and a framed piece under them.
      {framed, Fill({310.7f, 190.2f, 333.3f, 250.9f}), Fill({250.0f, 260.0f, 500.0f, 120.0f})},
  };
  std::mt19937 random(22);
  std::uniform_real_distribution<float> at(0.0f, 600.0f), size(5.0f, 400.0f);
  for (int s = 0; s < 20; ++s) {
    std::vector<QueuedQuad>& scene = scenes.emplace_back();
    for (int k = 0; k < 12; ++k) {
      const Rect r{at(random), at(random), size(random), size(random)};
      const int kind = static_cast<int>(random() % 3);
      scene.push_back(kind == 0 ? Fill(r) : kind == 1 ? Fill(r, kGlass) : Picture(r));
      if (kind == 2) {
        scene.back().u0 = 0.25f, scene.back().v0 = 0.5f, scene.back().u1 = 0.75f;
        scene.back().v1 = 0.625f;
        scene.back().opaqueTexels = random() % 2 == 0;
      }
    }
  }
  for (int least : {0, 256}) {
    for (size_t n = 0; n < scenes.size(); ++n) {
      std::vector<QueuedQuad> quads;
      for (size_t k = 0; k < scenes[n].size(); ++k)
        quads.push_back(tagged(scenes[n][k], static_cast<int>(k)));
      const std::vector<QueuedQuad> cut = CutCovered(quads, least);
      double before = 0.0, after = 0.0;
      for (const QueuedQuad& q : quads) before += q.rect.w * q.rect.h;
      for (const QueuedQuad& p : cut) {
        after += p.rect.w * p.rect.h;
        const QueuedQuad& q = quads[static_cast<size_t>(std::lround(p.top.r * 1000.0f))];
        EXPECT_EQ(p.Frame().x, q.Frame().x);
        EXPECT_EQ(p.Frame().h, q.Frame().h);
        // The piece samples its picture where the whole quad would.
        const float du = (q.u1 - q.u0) / q.rect.w, dv = (q.v1 - q.v0) / q.rect.h;
        EXPECT_NEAR(p.u0, q.u0 + (p.rect.x - q.rect.x) * du, 1e-5f);
        EXPECT_NEAR(p.u1, q.u0 + (p.rect.x + p.rect.w - q.rect.x) * du, 1e-5f);
        EXPECT_NEAR(p.v0, q.v0 + (p.rect.y - q.rect.y) * dv, 1e-5f);
        EXPECT_NEAR(p.v1, q.v0 + (p.rect.y + p.rect.h - q.rect.y) * dv, 1e-5f);
      }
      EXPECT_LE(after, before + 1e-3) << "scene " << n;
      if (n == 0) {
        // The button's whole pixels, out of the backdrop and the card under it.
        EXPECT_NEAR(after, before - 2.0 * 299 * 89, 1e-3) << "the backdrop and card are cut";
      }
      // Pixel by pixel: the quads drawn over it, in order, are those of before from the last
      // one that paints it whole on, each once.
      for (float py = 0.5f; py < 720.0f; py += 3.0f) {
        for (float px = 0.5f; px < 1280.0f; px += 3.0f) {
          auto inside = [&](const Rect& r) {
            return px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h;
          };
          std::vector<int> was, is;
          for (size_t k = 0; k < quads.size(); ++k) {
            if (!inside(quads[k].rect)) continue;
            const Rect& r = quads[k].rect;
            const bool paintsWhole = quads[k].OpaqueFill() && px - 0.5f >= std::ceil(r.x) &&
                                     px + 0.5f <= std::floor(r.x + r.w) &&
                                     py - 0.5f >= std::ceil(r.y) && py + 0.5f <= std::floor(r.y + r.h);
            if (paintsWhole) was.clear();
            was.push_back(static_cast<int>(k));
          }
          for (const QueuedQuad& p : cut) {
            if (inside(p.rect)) is.push_back(static_cast<int>(std::lround(p.top.r * 1000.0f)));
          }
          ASSERT_FALSE(is.empty() && !was.empty()) << px << "," << py;
          // Left drawn where its overlap was too small to cut, but in order and never twice.
          ASSERT_TRUE(std::is_sorted(is.begin(), is.end())) << px << "," << py;
          ASSERT_EQ(std::adjacent_find(is.begin(), is.end()), is.end()) << px << "," << py;
          ASSERT_TRUE(std::includes(is.begin(), is.end(), was.begin(), was.end()))
              << "scene " << n << " at " << px << "," << py;
          if (least == 0) {
            ASSERT_EQ(is, was) << "scene " << n << " at " << px << "," << py;
          }
        }
      }
    }
  }
}

TEST(WorldClip, TheWorldIsDrawnOnlyWhereOpaqueCoversFromTheEdgesLeaveIt) {
  QueuedQuad rounded = Fill({0, 0, 300, 720});
  rounded.radius = 8.0f;
  struct Case {
    std::string name;
    std::vector<QueuedQuad> quads;
    PixelBox clip;
  } cases[] = {
      {"nothing over it", {Picture({10, 10, 40, 40})}, {0, 0, kW, kH}},
      // The scope: black past a circle the window's height across, reaching past the edges.
      {"the scope's sides",
       {Fill({-1000, 0, 1280, 720}), Fill({1000, 0, 1280, 720}), Picture({280, 0, 720, 720})},
       {280, 0, 720, 720}},
      {"a side on a half pixel takes the pixels whose centres it covers",
       {Fill({-1000, 0, 1280.4f, 720})},
       {280, 0, 1000, 720}},
      {"a bar across the top, then a side under it",
       {Fill({0, 0, 1280, 80}), Fill({0, 80, 300, 640})},
       {300, 80, 980, 640}},
      {"a side short of the bottom leaves the world whole",
       {Fill({0, 0, 300, 719})},
       {0, 0, kW, kH}},
      {"see-through or rounded sides hide nothing", {Fill({0, 0, 300, 720}, kGlass), rounded},
       {0, 0, kW, kH}},
      {"a panel in the middle is drawn over the world", {Fill({200, 100, 800, 500})},
       {0, 0, kW, kH}},
      {"an opaque screen over all of it", {Fill({0, 0, 1280, 720})}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const PixelBox clip = WorldClip(c.quads, kW, kH);
    EXPECT_EQ(std::vector<int>({clip.x, clip.y, clip.w, clip.h}),
              std::vector<int>({c.clip.x, c.clip.y, c.clip.w, c.clip.h}))
        << c.name;
  }
}

// How many draw calls an order makes: one per run of the same state.
size_t Runs(const std::vector<size_t>& order, const std::vector<uint64_t>& state) {
  size_t runs = 0;
  for (size_t i = 0; i < order.size(); ++i)
    if (i == 0 || state[order[i]] != state[order[i - 1]]) ++runs;
  return runs;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(BatchOrder, QuadsOfOneStateComeTogetherWhereNothingBetweenThemOverlaps) {
  // A screen of three buttons: each a rounded frame (state 1), an icon (2) and a label (3).
  std::vector<Rect> rects;
  std::vector<uint64_t> state;
  for (int b = 0; b < 3; ++b) {
    const float y = 100.0f + 120.0f * static_cast<float>(b);
    rects.push_back({100, y, 300, 100});
    state.push_back(1);
    rects.push_back({110, y + 10, 80, 80});
    state.push_back(2);
    rects.push_back({200, y + 30, 180, 40});
    state.push_back(3);
  }
  const std::vector<size_t> order = BatchOrder(rects, state);
  EXPECT_EQ(order, (std::vector<size_t>{0, 3, 6, 1, 4, 7, 2, 5, 8}));
  EXPECT_EQ(Runs(order, state), 3u);
}

TEST(BatchOrder, NeverDrawsAQuadBeforeAnEarlierOneItOverlaps) {
  struct Case {
    std::string name;
    std::vector<Rect> rects;
    std::vector<uint64_t> state;
    std::vector<size_t> order;
  } cases[] = {
      {"a panel over a button keeps the button under it",
       {{0, 0, 100, 100}, {0, 0, 1280, 720}, {10, 10, 20, 20}},
       {1, 2, 1},
       {0, 1, 2}},
      {"a label beside the panel joins the first run",
       {{0, 0, 100, 100}, {200, 0, 500, 500}, {10, 10, 20, 20}},
       {1, 2, 1},
       {0, 2, 1}},
      {"quads a pixel apart may share a rounded edge pixel: kept in order",
       {{0, 0, 100, 100}, {100.5f, 0, 100, 100}, {201.0f, 0, 20, 20}},
       {1, 2, 1},
       {0, 1, 2}},
      {"nothing", {}, {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(BatchOrder(c.rects, c.state), c.order) << c.name;

  // Any screen: every pair that overlaps keeps its order, and no quad is lost or doubled.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> at(0.0f, 1200.0f), size(1.0f, 300.0f);
  for (int screen = 0; screen < 200; ++screen) {
    std::vector<Rect> rects(60);
    std::vector<uint64_t> state(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) {
      rects[i] = {at(random), at(random) * 0.6f, size(random), size(random)};
      state[i] = random() % 4;
    }
    const std::vector<size_t> order = BatchOrder(rects, state);
    ASSERT_EQ(order.size(), rects.size());
    std::vector<size_t> position(rects.size(), rects.size());
    for (size_t p = 0; p < order.size(); ++p) {
      ASSERT_LT(order[p], rects.size());
      ASSERT_EQ(position[order[p]], rects.size()) << "drawn twice";
      position[order[p]] = p;
    }
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        if (Overlap(rects[i], rects[j])) {
          ASSERT_LT(position[i], position[j]) << "screen " << screen << ": " << j << " before " << i;
        }
      }
    }
    EXPECT_LE(Runs(order, state), Runs([&] {
                std::vector<size_t> same(rects.size());
                for (size_t i = 0; i < same.size(); ++i) same[i] = i;
                return same;
              }(), state));
  }
}

// A 96 x 96 picture on a page with a margin around it: transparent but for an opaque square
// (32..80 both ways) of one colour inside a ring 8 texels wide of varied texels, half
// transparent at its top left.
struct PicturePage {
  static constexpr int kSide = 112, kAt = 8, kPicture = 96;
  std::vector<uint8_t> rgba = std::vector<uint8_t>(kSide * kSide * 4, 0);
  PicturePage() {
    for (int y = 32; y < 80; ++y) {
      for (int x = 32; x < 80; ++x) {
        uint8_t* t = &rgba[((kAt + y) * kSide + kAt + x) * 4];
        const bool ring = x < 40 || y < 40 || x >= 72 || y >= 72;
        t[0] = ring ? static_cast<uint8_t>(x * 3) : 200;
        t[1] = 40;
        t[2] = 90;
        t[3] = ring && x < 40 && y < 40 ? 128 : 255;
      }
    }
  }
  AtlasRect Rect() const { return {kAt, kAt, kPicture, kPicture, 0}; }
};

TEST(SplitPicture, PiecesCoverThePictureOnceAndSayWhatTheirTexelsAre) {
  const PicturePage page;
  const PictureCells cells = SummarisePicture(page.rgba.data(), PicturePage::kSide, page.Rect());
  ASSERT_EQ(cells.columns, 12);
  ASSERT_EQ(cells.rows, 12);
  EXPECT_EQ(cells.kinds[0], TexelKind::kClear);
  EXPECT_EQ(cells.kinds[4 * 12 + 4], TexelKind::kMixed);   // half transparent, varied
  EXPECT_EQ(cells.kinds[4 * 12 + 6], TexelKind::kOpaque);  // the ring's top edge
  EXPECT_EQ(cells.kinds[6 * 12 + 6], TexelKind::kSolid);
  for (const float scale : {1.0f, 2.0f, 0.75f}) {
    const int side = static_cast<int>(std::lround(96.0f * scale));
    const Rect at{100.0f, 40.0f, static_cast<float>(side), static_cast<float>(side)};
    const auto pieces = SplitPicture(cells, at, 0.0f, 0.0f, 96.0f, 96.0f);
    // Each pixel of the picture's rectangle lies in one piece at most, and in one unless every
    // texel it samples is transparent.
    std::vector<int> covered(static_cast<size_t>(side) * side, 0);
    for (const PicturePiece& p : pieces) {
      EXPECT_NE(p.kind, TexelKind::kClear);
      EXPECT_EQ(p.rect.x, std::round(p.rect.x)) << "pieces lie on whole pixels";
      const int px = static_cast<int>(p.rect.x - at.x), py = static_cast<int>(p.rect.y - at.y);
      const int pw = static_cast<int>(p.rect.w), ph = static_cast<int>(p.rect.h);
      for (int y = py; y < py + ph; ++y) {
        for (int x = px; x < px + pw; ++x) {
          ++covered[static_cast<size_t>(y * side + x)];
          // What the piece says of its pixels holds for every texel they sample.
          const float u = (static_cast<float>(x) + 0.5f) / scale, v = (static_cast<float>(y) + 0.5f) / scale;
          for (const float du : {-1.0f, 1.0f}) {
            for (const float dv : {-1.0f, 1.0f}) {
              const int tx = std::clamp(static_cast<int>(std::floor(u + du * 0.5f)), -1, 96);
              const int ty = std::clamp(static_cast<int>(std::floor(v + dv * 0.5f)), -1, 96);
              const uint8_t* t = &page.rgba[((PicturePage::kAt + ty) * PicturePage::kSide +
                                             PicturePage::kAt + tx) * 4];
              if (p.kind == TexelKind::kOpaque) {
                EXPECT_EQ(t[3], 255) << x << "," << y;
              }
              if (p.kind == TexelKind::kSolid) {
                uint32_t rgba = 0;
                std::memcpy(&rgba, t, 4);
                EXPECT_EQ(rgba, p.colour) << x << "," << y;
              }
            }
          }
        }
      }
    }
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const int n = covered[static_cast<size_t>(y * side + x)];
        EXPECT_LE(n, 1) << "scale " << scale << " at " << x << "," << y;
        // Inside the opaque square every pixel is drawn.
        const float u = (static_cast<float>(x) + 0.5f) / scale, v = (static_cast<float>(y) + 0.5f) / scale;
        if (u > 33.0f && u < 79.0f && v > 33.0f && v < 79.0f) {
          EXPECT_EQ(n, 1) << "scale " << scale << " at " << x << "," << y;
        }
      }
    }
    // The picture's transparent margin is left out.
    EXPECT_EQ(covered[0], 0) << scale;
  }
}

TEST(ShelfPacker, PlacesWithoutOverlapInsideThePageUntilItIsFull) {
  ShelfPacker page(256, 128, 1);
  std::vector<AtlasRect> placed;
  // Texts of a few heights, as a screen has: they fill shelves until the page is full.
  const int heights[] = {20, 30, 20, 24, 30, 18};
  for (int n = 0;; ++n) {
    const int w = 30 + (n * 37) % 90, h = heights[n % 6];
    const std::optional<AtlasRect> r = page.Place(w, h);
    if (!r) break;
    ASSERT_EQ(r->w, w);
    ASSERT_EQ(r->h, h);
    ASSERT_GE(r->x, 1);
    ASSERT_GE(r->y, 1);
    ASSERT_LE(r->x + r->w + 1, 256);
    ASSERT_LE(r->y + r->h + 1, 128);
    for (const AtlasRect& o : placed) {
      // The padding stays free too: no texel of one text next to another's.
      const bool apart = r->x + r->w + 2 <= o.x || o.x + o.w + 2 <= r->x ||
                         r->y + r->h + 2 <= o.y || o.y + o.h + 2 <= r->y;
      ASSERT_TRUE(apart) << n;
    }
    placed.push_back(*r);
    ASSERT_LT(n, 1000);
  }
  int used = 0;
  for (const AtlasRect& r : placed) used += (r.w + 2) * (r.h + 2);
  EXPECT_GT(used, 256 * 128 * 6 / 10) << "the page was left mostly empty";
  EXPECT_FALSE(page.Place(300, 10)) << "wider than the page";
  EXPECT_FALSE(page.Place(0, 10));
  page.Clear();
  const std::optional<AtlasRect> again = page.Place(100, 100);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->y, 1);
}

}  // namespace
}  // namespace scopeline::render
