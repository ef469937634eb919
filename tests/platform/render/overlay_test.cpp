#include "platform/render/overlay.h"
#include "platform/render/world_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/world.h"

namespace scopeline::render {
namespace {

GameObject* Element(Scene& scene, GameObject* parent, const char* name, Vec2 at, Vec2 size) {
  GameObject* o = scene.CreateObject(name, parent);
  o->transform.SetPosition(Vec3(at, 0.0f));
  o->AddComponent<RectTransform>()->size = size;
  return o;
}

class OverlayTest : public ::testing::Test {
 protected:
  void Build(const std::function<void(Scene&)>& builder) {
    engine.RegisterScene("Test", builder);
    engine.LoadScene("Test");
    engine.ApplyPendingLoad();
  }
  std::vector<std::string> Names(const std::vector<OverlayItem>& items) {
    std::vector<std::string> names;
    for (const OverlayItem& i : items) {
      const char* kind = i.kind == OverlayItem::Kind::kFill      ? "fill "
                         : i.kind == OverlayItem::Kind::kPicture ? "picture "
                                                                 : "text ";
      names.push_back(kind + (i.kind == OverlayItem::Kind::kPicture ? i.sprite
                              : i.text                              ? i.text->text
                                                                    : std::string()));
    }
    return names;
  }
  Engine engine;
};

TEST_F(OverlayTest, ActiveElementsInHierarchyOrderAndHiddenPanelsLeftOut) {
  Build([](Scene& s) {
    GameObject* canvas = Element(s, nullptr, "Canvas", {960, 540}, {1920, 1080});
    GameObject* panel = Element(s, canvas, "Panel", {960, 540}, {800, 600});
    panel->AddComponent<Image>()->color = Color::Hex(0x1B232B, 0.92f);
    GameObject* title = Element(s, panel, "Title", {960, 800}, {600, 80});
    title->AddComponent<Text>()->text = "Shop";
    GameObject* hidden = Element(s, canvas, "Hidden", {960, 540}, {400, 400});
    hidden->AddComponent<Image>()->sprite = "chest";
    Element(s, hidden, "Inside", {960, 540}, {100, 100})->AddComponent<Text>()->text = "no";
    hidden->SetActive(false);
    // A pure container draws nothing; a picture over a colour draws both, the colour first.
    Element(s, canvas, "Container", {100, 100}, {50, 50})->AddComponent<Image>();
    GameObject* icon = Element(s, canvas, "Icon", {100, 100}, {50, 50});
    Image* image = icon->AddComponent<Image>();
    image->sprite = "coin";
    image->color = Color::Hex(0x33414E);
  });
  EXPECT_EQ(Names(CollectOverlay(engine)),
            (std::vector<std::string>{"fill ", "text Shop", "fill ", "picture coin"}));
}

TEST_F(OverlayTest, RectsAreTheSizeAroundTheWorldPositionAsFingersFindThem) {
  GameObject* child = nullptr;
  Build([&](Scene& s) {
    GameObject* parent = Element(s, nullptr, "Parent", {500, 500}, {100, 100});
    parent->transform.localScale = Vec3(2.0f, 0.5f, 1.0f);
    child = Element(s, parent, "Child", {400, 300}, {60, 40});
    s.CreateObject("NotAnElement", parent);
  });
  EXPECT_FALSE(ElementRect(*child->parent()->FindChild("NotAnElement")));
  const auto r = ElementRect(*child);
  ASSERT_TRUE(r);
  // Scale is not applied: what is drawn is where the event system finds fingers.
  EXPECT_FLOAT_EQ(r->w, 60.0f);
  EXPECT_FLOAT_EQ(r->h, 40.0f);
  EXPECT_FLOAT_EQ(r->x + r->w / 2, child->transform.position().x);
  EXPECT_FLOAT_EQ(r->y + r->h / 2, child->transform.position().y);
}

TEST_F(OverlayTest, ButtonsAreTintedWhenPressedAndWhenLocked) {
  Button* open = nullptr;
  Button* locked = nullptr;
  Build([&](Scene& s) {
    for (const char* name : {"Open", "Locked"}) {
      const Vec2 at{name[0] == 'O' ? 500.0f : 900.0f, 500.0f};
      GameObject* o = Element(s, nullptr, name, at, {200, 80});
      o->AddComponent<Image>()->color = Color::Hex(0xF2A81D);
      Element(s, o, "Label", at, {200, 80})->AddComponent<Text>()->text = name;
      (name[0] == 'O' ? open : locked) = o->AddComponent<Button>();
    }
    locked->interactable = false;
  });
  const Color amber = Color::Hex(0xF2A81D);
  auto items = CollectOverlay(engine);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].color, amber);
  EXPECT_FLOAT_EQ(items[2].color.r, amber.r * kDisabledTint.r);
  EXPECT_FLOAT_EQ(items[3].color.a, kDisabledTint.a);  // its label dims with it
  // A finger down on the open button tints it, and its label with it.
  engine.input().TouchDown(0, {500, 500});
  engine.Frame();
  ASSERT_TRUE(open->pressed());
  items = CollectOverlay(engine);
  EXPECT_FLOAT_EQ(items[0].color.g, amber.g * kPressedTint.g);
  EXPECT_FLOAT_EQ(items[1].color.r, Color::Hex(0xE8EDF2).r * kPressedTint.r);
  EXPECT_EQ(items[2].color.r, amber.r * kDisabledTint.r);
}

TEST_F(OverlayTest, TheSkyIsTheFirstActiveEnvironments) {
  GameObject* first = nullptr;
  Build([&](Scene& s) {
    first = s.CreateObject("First");
    Atmosphere a;
    a.skyTop = Color::Hex(0x112233);
    a.skyBottom = Color::Hex(0x223344);
    first->AddComponent<Environment>()->air = a;
    a.skyTop = Color::Hex(0x445566);
    s.CreateObject("Second")->AddComponent<Environment>()->air = a;
  });
  ASSERT_TRUE(SkyColors(engine));
  EXPECT_EQ(SkyColors(engine)->top, Color::Hex(0x112233));
  EXPECT_EQ(SkyColors(engine)->bottom, Color::Hex(0x223344));
  first->SetActive(false);
  EXPECT_EQ(SkyColors(engine)->top, Color::Hex(0x445566));
  engine.Find("Second")->SetActive(false);
  EXPECT_FALSE(SkyColors(engine));
}

// How big a part stands on the screen: what sends a far soldier's limbs to the coarse meshes
// and keeps the near ones, and every one seen through the scope, finely cut.
TEST(PixelsAcross, GrowsWithTheZoomAndShrinksWithTheDistance) {
  WorldView view;
  view.eye = {0.0f, 1.6f, 0.0f};
  view.fieldOfView = 60.0f;
  auto arm = [](float distance) {
    MeshInstance i;
    i.model = glm::translate(glm::mat4(1.0f), Vec3(0.0f, 1.6f, distance)) *
              glm::scale(glm::mat4(1.0f), Vec3(0.12f, 0.7f, 0.12f));
    return i;
  };
  // 0.7 units at 10 units on a 720-pixel view of 60 degrees: 0.07 / (2 tan 30) of 720.
  EXPECT_NEAR(PixelsAcross(arm(10.0f), view, 720), 0.07f / (2.0f * std::tan(glm::radians(30.0f))) * 720.0f, 0.01f);
  EXPECT_NEAR(PixelsAcross(arm(20.0f), view, 720) * 2.0f, PixelsAcross(arm(10.0f), view, 720), 0.01f);
  EXPECT_NEAR(PixelsAcross(arm(10.0f), view, 1440), 2.0f * PixelsAcross(arm(10.0f), view, 720), 0.01f);
  const float far = PixelsAcross(arm(80.0f), view, 720);
  EXPECT_LT(far, 24.0f) << "a far soldier's arm";
  view.fieldOfView = 10.0f;  // through the scope
  EXPECT_GT(PixelsAcross(arm(80.0f), view, 720), 24.0f);
  // Behind the eye or at it: never a division by nothing.
  EXPECT_TRUE(std::isfinite(PixelsAcross(arm(0.0f), view, 720)));
}

// A light that must read from afar (a muzzle flash) keeps its least share of the view however
// far it stands, at its own place; near, or zoomed in on, it keeps its own size.
TEST_F(OverlayTest, AFarLightKeepsItsLeastShareOfTheView) {
  GameObject* flash = nullptr;
  Build([&](Scene& s) {
    GameObject* eye = s.CreateObject("Eye");
    eye->AddComponent<Camera>()->fieldOfView = 60.0f;
    flash = s.CreateObject("Flash");
    auto* look = flash->AddComponent<MeshRenderer>();
    look->mesh = MeshKind::kSphere;
    look->size = Vec3(0.25f);
    look->material.color = Color::Hex(0xFFD070, 0.9f);
    look->minViewShare = 5.0f / 720.0f;
  });
  const auto seen = [&](float distance, float fov) {
    flash->transform.SetPosition({0.0f, 0.0f, distance});
    engine.Find("Eye")->GetComponent<Camera>()->fieldOfView = fov;
    const auto frame = CollectWorld(engine, 16.0f / 9.0f);
    const MeshInstance& i = frame->clear[static_cast<size_t>(MeshKind::kSphere)].at(0);
    EXPECT_NEAR(i.model[3][2], distance, 1e-3f) << "swollen away from its place";
    return std::pair{PixelsAcross(i, frame->camera, 720), glm::length(Vec3(i.model[0]))};
  };
  for (const float distance : {60.0f, 145.0f, 400.0f}) {
    EXPECT_NEAR(seen(distance, 60.0f).first, 5.0f, 0.01f) << distance << " m, unzoomed";
  }
  EXPECT_FLOAT_EQ(seen(10.0f, 60.0f).second, 0.25f) << "near, it is drawn at its size";
  EXPECT_FLOAT_EQ(seen(145.0f, 4.0f).second, 0.25f) << "through the scope, at its size";
  flash->GetComponent<MeshRenderer>()->minViewShare = 0.0f;
  EXPECT_FLOAT_EQ(seen(400.0f, 60.0f).second, 0.25f) << "a look without a least share";
}

TEST(CoveredPixels, CountsEachTriangleOverThePixelsItCoversInsideTheBox) {
  // Two triangles in clip space: the left half of a 100 x 50 view, wound either way.
  const std::vector<float> counter{-1, -1, 0, 0, -1, 0, 0, 1, 0};   // counter-clockwise in GL
  const std::vector<float> clockwise{-1, -1, 0, 0, 1, 0, 0, -1, 0};
  const glm::mat4 id(1.0f);
  EXPECT_NEAR(CoveredPixels(counter, 3, id, 100, 50, 0, 0, 100, 50, 0), 100.0 * 50 / 4, 0.01);
  // Cut to a box: the triangle's part right of x = 25 (its corners at 0,50 50,50 50,0).
  EXPECT_NEAR(CoveredPixels(counter, 3, id, 100, 50, 25, 0, 100, 50, 0), 937.5, 0.01);
  EXPECT_NEAR(CoveredPixels(counter, 3, id, 100, 50, 60, 0, 100, 50, 0), 0.0, 0.01);
  // Culled: the view mirrors the world, so GL's counter-clockwise faces are the ones turned away.
  EXPECT_NEAR(CoveredPixels(counter, 3, id, 100, 50, 0, 0, 100, 50, 1), 0.0, 0.01);
  EXPECT_NEAR(CoveredPixels(clockwise, 3, id, 100, 50, 0, 0, 100, 50, 1), 1250.0, 0.01);
  EXPECT_NEAR(CoveredPixels(counter, 3, id, 100, 50, 0, 0, 100, 50, -1), 1250.0, 0.01);
  // Wholly behind the near plane: nothing.
  const glm::mat4 behind = glm::translate(glm::mat4(1.0f), Vec3(0.0f, 0.0f, -3.0f));
  EXPECT_NEAR(CoveredPixels(counter, 3, behind, 100, 50, 0, 0, 100, 50, 0), 0.0, 0.01);
}

TEST(CanvasFit, AWindowsOwnCanvasFillsItAndAnotherIsFittedAndCentred) {
  struct Case {
    float w, h;
    bool own;  // the window's own canvas, or the reference one
    float scale, left, top;
  } cases[] = {{1920, 1080, true, 1, 0, 0},
               {1280, 720, true, 2.0f / 3.0f, 0, 0},
               {2400, 1080, true, 1, 0, 0},
               {1024, 768, true, 1024.0f / 1536.0f, 0, 0},
               {2400, 1080, false, 1, 240, 0},
               {1024, 768, false, 1024.0f / 1920.0f, 0, (768 - 1080 * 1024.0f / 1920.0f) / 2}};
  for (const Case& c : cases) {
    const CanvasFit fit =
        c.own ? CanvasFit::For(c.w, c.h) : CanvasFit::For({kCanvasWidth, kCanvasHeight}, c.w, c.h);
    EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(fit.left, c.left) << c.w << "x" << c.h;
    EXPECT_NEAR(fit.top, c.top, 1e-3) << c.w << "x" << c.h;
    // The canvas's top-left corner is the window's point (left, top), and back again.
    const Vec2 corner = fit.ToCanvas({fit.left, fit.top});
    EXPECT_NEAR(corner.x, 0.0f, 1e-3);
    EXPECT_NEAR(corner.y, fit.height, 1e-3);
    const Rect r = fit.ToWindow({100, 200, 300, 400});
    const Vec2 back = fit.ToCanvas({r.x, r.y + r.h});
    EXPECT_NEAR(back.x, 100.0f, 1e-2);
    EXPECT_NEAR(back.y, 200.0f, 1e-2);
  }
}

}  // namespace
}  // namespace scopeline::render
