// The interface on screens of every shape, by the pixels the window draws: a 20:9 phone, a 4:3
// tablet, a phone with a 100-pixel cut-out on its left. What a control or a text draws is found
// by drawing the frame with it and without it: the controls stand near the window's edges, the
// top bar at the top, nothing of a control or a text inside the inset, and text on 4:3 is as
// tall as on 16:9.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/overlay.h"
#include "window_session.h"
#include "xvfb.h"

namespace scopeline {
namespace {

// The window pixels where two frames differ: its box, empty when none.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < left; }
  int height() const { return empty() ? 0 : bottom - top + 1; }
};

Box Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h) {
  Box box;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = (static_cast<size_t>(y) * w + x) * 4;
      if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

struct Shape {
  const char* name;
  int width, height;
  int insetLeft;
};

class ScreenShape : public ::testing::TestWithParam<Shape>, protected test::WindowSession {
 protected:
  void SetUp() override {
    SCOPELINE_NEED_DISPLAY();
    std::string error;
    ASSERT_TRUE(OpenSession(GetParam().width, GetParam().height, error)) << error;
    engine().SetAskedInsets({.left = static_cast<float>(GetParam().insetLeft)});
  }
  void TearDown() override { CloseSession(); }
  using WindowSession::Run;

  std::vector<uint8_t> Shot() {
    int w = 0, h = 0;
    return window->DrawAndRead(engine(), w, h);
  }
  // What `object` draws (it and what lies on it): the frame with it less the frame without it.
  Box Drawn(GameObject& object) {
    const std::vector<uint8_t> with = Shot();
    object.SetActive(false);
    const std::vector<uint8_t> without = Shot();
    object.SetActive(true);
    return Difference(with, without, GetParam().width, GetParam().height);
  }
  // What the text of `object` draws: its glyphs alone.
  Box Glyphs(GameObject& object) {
    Text* text = object.GetComponent<Text>();
    EXPECT_TRUE(text) << object.Path();
    if (!text) return {};
    const std::vector<uint8_t> with = Shot();
    text->SetEnabled(false);
    const std::vector<uint8_t> without = Shot();
    text->SetEnabled(true);
    return Difference(with, without, GetParam().width, GetParam().height);
  }
  GameObject& Named(const char* name) {
    GameObject* o = engine().Find(name);
    EXPECT_TRUE(o) << name;
    return o ? *o : *engine().activeScene()->roots().front();
  }
  // Every control and text shown now, but a backdrop or a band right across the canvas: nothing
  // of them is drawn inside the inset.
  void NothingReadOrTouchedInTheInset() {
    const int inset = GetParam().insetLeft;
    if (inset == 0) return;
    const std::vector<GameObject*> shown = ShownControlsAndTexts();
    ASSERT_FALSE(shown.empty());
    const std::vector<uint8_t> with = Shot();
    for (GameObject* o : shown) o->SetActive(false);
    const std::vector<uint8_t> without = Shot();
    for (GameObject* o : shown) o->SetActive(true);
    const Box drawn = Difference(with, without, GetParam().width, GetParam().height);
    ASSERT_FALSE(drawn.empty());
    EXPECT_GE(drawn.left, inset) << "a control or a text is drawn in the inset";
  }
  // Within 4% of the window's width of the edge (and of the inset).
  int Near() const { return GetParam().width * 4 / 100; }
};

TEST_P(ScreenShape, TheMissionsControlsStandByTheWindowsSides) {
  StartMission(1);
  Step(3);
  const Box stick = Drawn(Named("Movement"));
  const Box fire = Drawn(Named("Fire"));
  ASSERT_FALSE(stick.empty());
  ASSERT_FALSE(fire.empty());
  const int inset = GetParam().insetLeft;
  EXPECT_GE(stick.left, inset);
  EXPECT_LE(stick.left, inset + Near() + GetParam().width / 20) << "the stick far from the left";
  EXPECT_GE(GetParam().width - 1 - fire.right, 0);
  EXPECT_LE(GetParam().width - 1 - fire.right, Near() + GetParam().width / 20)
      << "Fire far from the right";
  NothingReadOrTouchedInTheInset();
}

TEST_P(ScreenShape, TheMainMenusBarIsAtTheTopAndItsButtonsByTheEdges) {
  Run("load MainMenu\nhide DaiyBonusMultiplePanel\nrun 0.5\n");
  Step(2);
  const Box bar = Drawn(Named("upperPanel"));
  ASSERT_FALSE(bar.empty());
  EXPECT_EQ(bar.top, 0) << "the top bar is not at the window's top";
  EXPECT_EQ(bar.left, 0) << "the bar goes on under the inset to the window's edge";
  EXPECT_EQ(bar.right, GetParam().width - 1);
  const Box settings = Drawn(Named("SettingOn"));
  EXPECT_GE(settings.left, GetParam().insetLeft);
  EXPECT_LE(settings.left, GetParam().insetLeft + Near());
  const Box play = Drawn(Named("btn_Play"));
  EXPECT_LE(GetParam().width - 1 - play.right, Near());
  NothingReadOrTouchedInTheInset();
}

// A page's back button stays in its corner, however near a centred card it stands.
TEST_P(ScreenShape, EveryPagesBackButtonStandsInItsCorner) {
  const struct {
    const char* script;
    const char* back;
  } pages[] = {
      {"load MainMenu\nhide DaiyBonusMultiplePanel\ntap SettingOn\nrun 0.5\n", "CanvasSettingOff"},
      {"load MainMenu\nhide DaiyBonusMultiplePanel\ntap ShopPan\nrun 0.5\n",
       "ShopBacktoMainMenuPan"},
      {"load LevelSelection\nrun 0.5\n", "btn_back"},
  };
  for (const auto& page : pages) {
    Run(page.script);
    Step(2);
    const Box back = Drawn(Named(page.back));
    ASSERT_FALSE(back.empty()) << page.back;
    EXPECT_GE(back.left, GetParam().insetLeft) << page.back;
    EXPECT_LE(back.left, GetParam().insetLeft + Near()) << page.back << " far from the left";
  }
}

TEST_P(ScreenShape, TheShopKeepsItsButtonsOutOfTheInset) {
  Run("load MainMenu\nhide DaiyBonusMultiplePanel\ntap ShopPan\nrun 0.5\n");
  Step(2);
  NothingReadOrTouchedInTheInset();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenShape,
                         ::testing::Values(Shape{"phone20by9", 2400, 1080, 0},
                                           Shape{"tablet4by3", 1024, 768, 0},
                                           Shape{"cutOutLeft", 2400, 1080, 100}),
                         [](const auto& shape) { return std::string(shape.param.name); });

// The screens whose rows were made for a wide screen, on a 4:3 tablet and a 20:9 phone in both
// languages: every button and text shown, as the engine places it after the layout pass, lies
// inside the canvas and clear of every other one (a text on its own button aside), and what an
// opaque page or card covers is hidden.
struct Crowded {
  const char* name;
  const char* script;
};

class NothingOverlaps : public ::testing::TestWithParam<std::tuple<Crowded, Shape, const char*>>,
                        protected test::WindowSession {
 protected:
  void SetUp() override {
    SCOPELINE_NEED_DISPLAY();
    std::string error;
    const Shape& shape = std::get<1>(GetParam());
    ASSERT_TRUE(OpenSession(shape.width, shape.height, error)) << error;
  }
  void TearDown() override { CloseSession(); }
  using WindowSession::Run;
};

TEST_P(NothingOverlaps, ButtonsAndTextsStandApartInsideTheScreen) {
  if (std::string(std::get<2>(GetParam())) == "Persian")
    Run("load MainMenu\ncall MainMenuUI.OnLanguageChange\nstep 1\n");
  Run(std::get<0>(GetParam()).script);
  Step(2);
  struct Shown {
    GameObject* object;
    render::Rect rect;
  };
  std::vector<Shown> shown;
  constexpr float kSlack = 1.0f;
  auto inside = [](const render::Rect& a, const render::Rect& b) {
    return a.x >= b.x - kSlack && a.y >= b.y - kSlack && a.x + a.w <= b.x + b.w + kSlack &&
           a.y + a.h <= b.y + b.h + kSlack;
  };
  // In drawing order; an opaque fill (a page, a card) hides what was drawn under it before.
  std::function<void(GameObject&)> look = [&](GameObject& o) {
    if (!o.activeSelf() || o.isDestroyed()) return;
    const auto rect = render::ElementRect(o);
    const Image* image = o.GetComponent<Image>();
    if (rect && image && image->enabled() && image->sprite.empty() && image->color.a >= 0.99f)
      std::erase_if(shown, [&](const Shown& s) { return inside(s.rect, *rect); });
    const Text* text = o.GetComponent<Text>();
    const bool read = text && text->enabled() && !text->text.empty();
    if (rect && (read || o.GetComponent<Button>())) shown.push_back({&o, *rect});
    for (const auto& child : o.children())
      look(*child);
  };
  for (Scene* scene : engine().scenesForLayout())
    for (const auto& root : scene->roots())
      look(*root);
  ASSERT_FALSE(shown.empty());
  const Vec2 canvas = engine().layout().canvas;
  auto within = [](const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent())
      if (o == ancestor) return true;
    return false;
  };
  for (size_t i = 0; i < shown.size(); ++i) {
    const render::Rect& a = shown[i].rect;
    EXPECT_TRUE(a.x >= -kSlack && a.y >= -kSlack && a.x + a.w <= canvas.x + kSlack &&
                a.y + a.h <= canvas.y + kSlack)
        << shown[i].object->Path() << " reaches out of the screen";
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const render::Rect& b = shown[j].rect;
      if (within(shown[i].object, shown[j].object) || within(shown[j].object, shown[i].object))
        continue;
      // A card's close button stands in its title bar by design.
      if (shown[i].object->name == "TitleBar" || shown[j].object->name == "TitleBar") continue;
      // So does a count worn as a badge on its button's corner (the health packs left).
      auto badgeOn = [](const Shown& badge, const Shown& button) {
        return badge.object->parent() == button.object->parent() &&
               !badge.object->GetComponent<Button>() && button.object->GetComponent<Button>() &&
               badge.rect.w * badge.rect.h * 4.0f < button.rect.w * button.rect.h;
      };
      if (badgeOn(shown[i], shown[j]) || badgeOn(shown[j], shown[i])) continue;
      const bool overlap = a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w &&
                           a.y + kSlack < b.y + b.h && b.y + kSlack < a.y + a.h;
      EXPECT_FALSE(overlap) << shown[i].object->Path() << " overlaps " << shown[j].object->Path();
    }
  }
}

constexpr Crowded kCrowded[] = {
    {"mainMenu", "load MainMenu\nhide DaiyBonusMultiplePanel\nrun 0.5\n"},
    {"shopRifles", "load MainMenu\nhide DaiyBonusMultiplePanel\ntap ShopPan\nrun 0.5\n"},
    {"settings", "load MainMenu\nhide DaiyBonusMultiplePanel\ntap SettingOn\nrun 0.5\n"},
    {"sevenDays", "set int DailyBonusMultiplePanel 1\nload MainMenu\nrun 0.5\n"},
    {"missionSettings",
     "load LevelSelection\ntap Level1\ntap playbutton\nrun 2.1\ntap btn_pause\nrun 3\n"
     "tap pnPause/Frame/SettingOn\nstep 2\n"},
    // The first mission's lesson card finds a place among the controls of a crowded screen.
    {"lessonLook", "tutorial on\nload LevelSelection\ntap Level1\ntap playbutton\nrun 2.1\nrun 1\n"},
    {"lessonZoom",
     "tutorial on\nload LevelSelection\ntap Level1\ntap playbutton\nrun 2.1\n"
     "press 900 640\nmove 960 640\nmove 1040 640\nrelease 1040 640\nrun 1\nprint tutorial\n"},
};

INSTANTIATE_TEST_SUITE_P(Screens, NothingOverlaps,
                         ::testing::Combine(::testing::ValuesIn(kCrowded),
                                            ::testing::Values(Shape{"tablet4by3", 1024, 768, 0},
                                                              Shape{"phone20by9", 2400, 1080, 0}),
                                            ::testing::Values("English", "Persian")),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) + "_" +
                                  std::get<1>(p.param).name + "_" + std::get<2>(p.param);
                         });

// Body text on a 4:3 window is drawn at least as tall as on a 16:9 one of about its width.
class TextHeight : public ::testing::Test, protected test::WindowSession {
 protected:
  using WindowSession::Run;
  int AboutHeight(int w, int h) {
    std::string error;
    EXPECT_TRUE(OpenSession(w, h, error)) << error;
    if (!window) return 0;
    Run("load MainMenu\nhide DaiyBonusMultiplePanel\nrun 0.5\n");
    Step(2);
    GameObject* about = engine().Find("iInfoPanOn");
    EXPECT_TRUE(about);
    int height = 0;
    if (about) {
      int fw = 0, fh = 0;
      const std::vector<uint8_t> with = window->DrawAndRead(engine(), fw, fh);
      about->GetComponent<Text>()->SetEnabled(false);
      const std::vector<uint8_t> without = window->DrawAndRead(engine(), fw, fh);
      height = Difference(with, without, fw, fh).height();
    }
    CloseSession();
    return height;
  }
};

TEST_F(TextHeight, BodyTextOn4By3IsAsTallAsOn16By9) {
  SCOPELINE_NEED_DISPLAY();
  const int wide = AboutHeight(1280, 720);
  const int square = AboutHeight(1024, 768);
  ASSERT_GT(wide, 0);
  EXPECT_GE(square, wide);
}

}  // namespace
}  // namespace scopeline
