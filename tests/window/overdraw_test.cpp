// How many times a frame fills each pixel, and that leaving out what is hidden changes nothing
// that shows: every menu screen and mission 40 (unzoomed and through the scope) drawn the short
// way and the long way (each quad whole, blended, back to front) give the same picture but for
// a few pixels along edges, and each menu stays under a bound on its overdraw.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/weapons.h"
#include "window_front.h"
#include "xvfb.h"

namespace scopeline {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Screen {
  const char* name;
  const char* script;
  double overdrawBound;  // what a frame fills over the window's area, at most
};

// The bounds stand a little above what the screens reach in every build (a debug build's
// screens fill a little more); the shop, the chain and the chest were over theirs before the
// overlay left out what its later panels cover, and what is left over the backdrop is mostly
// see-through cards, which must be blended over it.
const Screen kMenus[] = {
    {"main menu", "load MainMenu\nstep 2\n", 0.64},
    {"shop", "load MainMenu\nstep 2\ntap ShopPan\nstep 2\n", 1.80},
    {"seven-day chain", "set int DailyBonusMultiplePanel 1\nload MainMenu\nstep 2\n", 1.68},
    {"daily chest", "load MainMenu\nstep 2\ntap DailyBonusPan\nstep 2\n", 1.73},
};

// Mission 40's frames, every soldier standing, unzoomed and through the scope.
constexpr double kUnzoomedBound = 2.12, kZoomedBound = 2.40;

struct Picture {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
};

class Overdraw : public ::testing::Test {
 protected:
  void Open(const std::string& script) {
    window.reset();
    console.reset();
    host.reset();
    out.str("");
    err.str("");
    sim::Options options;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    options.clock = LocalDateTime::Parse("2026-03-01T10:00:00");
    host = std::make_unique<Host>(sim::HostOptionsOf(options));
    console = std::make_unique<sim::Console>(*host, out, err);
    host->Open();
    std::string error;
    window = GameWindow::Open(WindowOptions::Scripted(kWidth, kHeight), host->engine(), error);
    ASSERT_TRUE(window) << error;
    std::istringstream lines(script);
    ASSERT_EQ(console->Run(lines), 0) << err.str();
  }
  Picture Draw(bool leaveOut, double* overdraw = nullptr) {
    render::Renderer& r = window->renderer();
    r.LeaveOutHidden(leaveOut);
    r.CountFills(overdraw != nullptr);
    r.Draw(host->engine(), kWidth, kHeight);
    r.CountFills(false);
    r.LeaveOutHidden(true);
    if (overdraw) *overdraw = r.filledPixels() / (static_cast<double>(kWidth) * kHeight);
    Picture p;
    p.rgba = r.ReadFrame(p.w, p.h);
    window->window().Swap();
    return p;
  }
  // The two pictures of one frame: the same but for `edgePixels` at most, none by much.
  void ExpectSame(const Picture& a, const Picture& b, int edgePixels, const char* what) {
    ASSERT_EQ(a.rgba.size(), b.rgba.size()) << what;
    int differ = 0, far = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
      int most = 0;
      for (size_t c = 0; c < 3; ++c)
        most = std::max(most, std::abs(a.rgba[i + c] - b.rgba[i + c]));
      differ += most > 0;
      far += most > 2;
    }
    EXPECT_LE(differ, edgePixels) << what << ": pixels that differ";
    EXPECT_LE(far, edgePixels / 4) << what << ": pixels that differ by more than 2 levels";
  }

  std::ostringstream out, err;
  std::unique_ptr<Host> host;
  std::unique_ptr<sim::Console> console;
  std::unique_ptr<GameWindow> window;
};

TEST_F(Overdraw, EveryMenuIsFilledAboutOnceAndLooksTheSameAsDrawnWhole) {
  SCOPELINE_NEED_DISPLAY();
  for (const Screen& s : kMenus) {
    Open(s.script);
    if (HasFatalFailure()) return;
    double overdraw = 0.0, whole = 0.0;
    const Picture shortWay = Draw(true, &overdraw);
    const Picture longWay = Draw(false, &whole);
    EXPECT_LE(overdraw, s.overdrawBound) << s.name;
    EXPECT_LT(overdraw, whole) << s.name << ": nothing left out";
    // A picture drawn in pieces is sampled through other triangles: a level apart here and
    // there.
    ExpectSame(shortWay, longWay, 400, s.name);
  }
}

TEST_F(Overdraw, TheWorldIsNotDrawnUnderTheScopesBlackAndLooksTheSame) {
  SCOPELINE_NEED_DISPLAY();
  for (const bool zoomed : {false, true}) {
    Open(std::string("load LevelSelection\ncall LevelSelection.btnSelectLevel 40\n"
                     "tap playbutton\nrun 2.1\n") +
         (zoomed ? "zoom on\nstep 2\n" : ""));
    if (HasFatalFailure()) return;
    ASSERT_NE(FpsPlayer::instance, nullptr);
    double overdraw = 0.0, whole = 0.0;
    const Picture shortWay = Draw(true, &overdraw);
    const Picture longWay = Draw(false, &whole);
    const char* what = zoomed ? "through the scope" : "unzoomed";
    if (zoomed) {
      EXPECT_LT(overdraw, whole) << what;
    }
    // Every soldier in view, the controls over the world, and through the scope its black and
    // the world only inside the lens: a little above what every build reaches.
    EXPECT_LE(overdraw, zoomed ? kZoomedBound : kUnzoomedBound) << what;
    ExpectSame(shortWay, longWay, 400, what);
  }
}

// Through the scope, the interface's controls put away: beyond the lens's rim the window is
// black, and inside it the world shows, only faintly tinted, but for the cross hairs.
TEST_F(Overdraw, TheScopeIsBlackBeyondItsLensAndTheWorldWithin) {
  SCOPELINE_NEED_DISPLAY();
  Open("load LevelSelection\ncall LevelSelection.btnSelectLevel 40\ntap playbutton\nrun 2.1\n"
       "zoom on\nstep 2\n");
  if (HasFatalFailure()) return;
  ASSERT_NE(FpsPlayer::instance, nullptr);
  GameObject* scope = FpsPlayer::instance->ZoomScope;
  ASSERT_NE(scope, nullptr);
  ASSERT_TRUE(scope->activeInHierarchy());
  std::set<const GameObject*> chain;
  for (const GameObject* p = scope; p; p = p->parent())
    chain.insert(p);
  std::vector<GameObject*> controls;
  host->engine().ForEachObject([&](GameObject& o) {
    const GameObject* parent = o.parent();
    // The interface's outermost pieces but the scope's own line of parents.
    bool ofScope = false;
    for (const GameObject* p = &o; p && !ofScope; p = p->parent())
      ofScope = p == scope;
    if (o.GetComponent<RectTransform>() && !chain.count(&o) && !ofScope &&
        (!parent || chain.count(parent) || !parent->GetComponent<RectTransform>()))
      controls.push_back(&o);
    return true;
  });
  for (GameObject* o : controls)
    o->SetActive(false);
  const Picture shortWay = Draw(true);
  const Picture longWay = Draw(false);
  ExpectSame(shortWay, longWay, 400, "the scope alone");
  // The lens: a circle as tall as the window, its rim (where it is fully dark) at 496 of the
  // picture's 1024 texels from its middle.
  const float cx = kWidth / 2.0f, cy = kHeight / 2.0f, rim = kHeight * 496.0f / 1024.0f;
  int notBlack = 0, beyond = 0, inside = 0, tinted = 0;
  std::set<uint32_t> colours;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* px = &shortWay.rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
      const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
      const float r = std::hypot(dx, dy);
      const bool black = px[0] == 0 && px[1] == 0 && px[2] == 0;
      if (r > rim + 2.0f) {
        ++beyond;
        notBlack += !black;
      } else if (r < rim * 0.7f && std::abs(dx) > 10.0f && std::abs(dy) > 10.0f) {
        // Away from the cross hairs.
        ++inside;
        tinted += !black;
        colours.insert(static_cast<uint32_t>(px[0]) << 16 | px[1] << 8 | px[2]);
      }
    }
  }
  ASSERT_GT(beyond, 0);
  EXPECT_EQ(notBlack, 0) << "pixels beyond the lens's rim not black, of " << beyond;
  EXPECT_EQ(tinted, inside) << "black pixels inside the lens";
  // The ground, the sky, the walls and the soldiers: many colours, not one fill.
  EXPECT_GT(colours.size(), 200u) << "colours inside the lens";
}

// A panel that stands over another screen hides it whole: the frame looks the same whether the
// screen under it is there or not, so not one of its pixels shows through.
TEST_F(Overdraw, APanelOverAnotherScreenHidesItWhole) {
  SCOPELINE_NEED_DISPLAY();
  const std::string pause =
      // The pause's advert goes first.
      "load LevelSelection\ntap Level1\ntap playbutton\nrun 2.1\ntap btn_pause\nrun 1.5\n";
  const struct {
    const char* name;
    std::string script;
    const char* panel;
  } overs[] = {
      {"the consent over the title", "load GameTitle\nstep 2\n", "PrivacyPolicyPan"},
      {"the settings over the pause", pause + "tap SettingOn\nstep 2\n", "settingPanel"},
      {"the layout editor over the pause", pause + "tap SettingOn\ntap CustomizationOn\nstep 2\n",
       "customizationPanel"},
  };
  for (const auto& over : overs) {
    Open(over.script);
    if (HasFatalFailure()) return;
    GameObject* panel = host->engine().Find(over.panel);
    ASSERT_NE(panel, nullptr) << over.name;
    ASSERT_TRUE(panel->activeInHierarchy()) << over.name;
    const Picture whole = Draw(true);
    // Everything but the panel and the objects it stands on goes: other roots, and the other
    // children of each of its parents.
    std::set<const GameObject*> chain;
    for (const GameObject* p = panel; p; p = p->parent())
      chain.insert(p);
    std::vector<GameObject*> others;
    host->engine().ForEachObject([&](GameObject& o) {
      const GameObject* parent = o.parent();
      if (!chain.count(&o) && (!parent || (chain.count(parent) && parent != panel)))
        others.push_back(&o);
      return true;
    });
    for (GameObject* o : others)
      o->SetActive(false);
    const Picture alone = Draw(true);
    ExpectSame(whole, alone, 0, over.name);
    for (size_t i = 0; i < whole.rgba.size(); i += 4) {
      if (std::equal(&whole.rgba[i], &whole.rgba[i] + 3, &alone.rgba[i])) continue;
      const auto px = static_cast<int>(i / 4);
      ADD_FAILURE() << over.name << ": first differing pixel " << px % whole.w << ", "
                    << px / whole.w << ": " << int(whole.rgba[i]) << " " << int(whole.rgba[i + 1])
                    << " " << int(whole.rgba[i + 2]) << " against " << int(alone.rgba[i]) << " "
                    << int(alone.rgba[i + 1]) << " " << int(alone.rgba[i + 2]);
      break;
    }
  }
}

}  // namespace
}  // namespace scopeline
