// The window's own pieces on a real window: input mapped onto the reference canvas, several
// fingers at once, keys by the engine's names, and texts rasterised once, not every frame.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/render/overlay.h"
#include "window_front.h"
#include "xvfb.h"

namespace scopeline {
namespace {

class WindowPieces : public ::testing::Test {
 protected:
  void SetUp() override {
    SCOPELINE_NEED_DISPLAY();
    HostOptions options;
    options.clock = LocalDateTime::Parse("2026-03-01T10:00:00");
    host = std::make_unique<Host>(options);
    host->Open();
    std::string error;
    // Wider than the canvas: bars on both sides.
    window = GameWindow::Open(WindowOptions::Scripted(2400, 1080), host->engine(), error);
    ASSERT_TRUE(window) << error;
  }
  void TearDown() override {
    window.reset();
    host.reset();
  }
  std::unique_ptr<Host> host;
  std::unique_ptr<GameWindow> window;
};

TEST_F(WindowPieces, MouseAndFingersLandOnTheCanvasEachWithItsOwnFinger) {
  Engine& engine = host->engine();
  WindowInput input(window->window());
  PumpResult result;
  SDL_Event e{};
  // The mouse at the window's centre is the canvas's centre: a 2400x1080 window has a canvas of
  // its own shape, edge to edge.
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = 0;
  e.button.x = 1200;
  e.button.y = 540;
  input.Handle(e, engine, result);
  // Two real fingers: at a quarter and three quarters of the window's width.
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 77;
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.5f;
  input.Handle(f, engine, result);
  f.tfinger.fingerId = 78;
  f.tfinger.x = 0.05f;
  f.tfinger.y = 0.0f;
  input.Handle(f, engine, result);
  engine.Frame(1.0f / 60.0f);
  const auto& touches = engine.input().touches();
  ASSERT_EQ(touches.size(), 3u);
  auto find = [&](int id) -> const Touch* {
    for (const Touch& t : touches)
      if (t.fingerId == id) return &t;
    return nullptr;
  };
  ASSERT_TRUE(find(0) && find(1) && find(2));
  EXPECT_NEAR(find(0)->position.x, 1200.0f, 0.5f);
  EXPECT_NEAR(find(0)->position.y, 540.0f, 0.5f);
  EXPECT_NEAR(find(1)->position.x, 600.0f, 0.5f);   // 0.25 * 2400
  EXPECT_NEAR(find(2)->position.x, 120.0f, 0.5f);   // by the left edge: on the canvas now
  EXPECT_NEAR(find(2)->position.y, 1080.0f, 0.5f);  // the top edge
  EXPECT_EQ(engine.input().mousePosition(), find(0)->position);

  // A lifted finger frees its number for the next one.
  f.type = SDL_FINGERUP;
  f.tfinger.fingerId = 77;
  input.Handle(f, engine, result);
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 90;
  input.Handle(f, engine, result);
  engine.Frame(1.0f / 60.0f);
  engine.Frame(1.0f / 60.0f);
  EXPECT_TRUE(find(1));
  EXPECT_EQ(touches.size(), 3u);

  // Closing the window is a quit.
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  input.Handle(close, engine, result);
  EXPECT_TRUE(result.quit);
}

TEST_F(WindowPieces, KeysByTheEngineNamesAndBackIsEscape) {
  EXPECT_EQ(EngineKey(SDLK_a), 'a');
  EXPECT_EQ(EngineKey(SDLK_7), '7');
  EXPECT_EQ(EngineKey(SDLK_ESCAPE), keycode::kEscape);
  EXPECT_EQ(EngineKey(SDLK_AC_BACK), keycode::kEscape);
  EXPECT_EQ(EngineKey(SDLK_LEFT), keycode::kLeft);
  EXPECT_EQ(EngineKey(SDLK_SPACE), keycode::kSpace);
  EXPECT_EQ(EngineKey(SDLK_F1), 0);
  Engine& engine = host->engine();
  WindowInput input(window->window());
  PumpResult result;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_AC_BACK;
  input.Handle(e, engine, result);
  engine.Frame(1.0f / 60.0f);
  EXPECT_TRUE(engine.input().GetKey(keycode::kEscape));  // held since the frame
}

TEST_F(WindowPieces, TextsAreRasterisedOnceNotEveryFrame) {
  host->engine().LoadScene("MainMenu");
  host->engine().ApplyPendingLoad();
  host->Step();
  window->Draw(host->engine());
  const uint64_t first = window->renderer().texts().rendered();
  ASSERT_GT(first, 0u);
  for (int i = 0; i < 5; ++i)
    window->Draw(host->engine());
  EXPECT_EQ(window->renderer().texts().rendered(), first);
  // A text that changes is rasterised again, once.
  Text* coins = host->engine().Find("TotalCoins")->GetComponent<Text>();
  coins->text = "12345";
  window->Draw(host->engine());
  window->Draw(host->engine());
  EXPECT_EQ(window->renderer().texts().rendered(), first + 1);
}

TEST_F(WindowPieces, AScreenIsAFewDrawsAndAFullTextPageRefillsWithTheSamePicture) {
  Engine& engine = host->engine();
  engine.LoadScene("MainMenu");
  engine.ApplyPendingLoad();
  host->Step();
  int w = 0, h = 0;
  window->DrawAndRead(engine, w, h);
  const std::vector<uint8_t> before = window->DrawAndRead(engine, w, h);
  // The menu's frames, icons and labels each go in a draw of their own kind, not one per
  // element (it has well over fifty).
  EXPECT_LE(window->renderer().drawCalls(), 12);
  // The menu's texts fit on the page as it starts, a quarter of its largest.
  EXPECT_EQ(window->renderer().texts().pageSide(), render::TextCache::kFirstPageSize);

  // Large texts that each take a good part of the page: it runs out of room and is emptied
  // between frames, more than once.
  Text* coins = engine.Find("TotalCoins")->GetComponent<Text>();
  RectTransform* box = coins->gameObject().GetComponent<RectTransform>();
  const std::string text = coins->text;
  const float size = coins->fontSize;
  const Vec2 boxSize = box->size;
  coins->fontSize = 200.0f;
  box->size = {1800, 400};
  for (int i = 0; i < 60; ++i) {
    coins->text = std::to_string(1000000 + i * 7919);
    window->Draw(engine);
  }
  EXPECT_LT(window->renderer().texts().size(), 30u) << "the page was never emptied";
  EXPECT_EQ(window->renderer().texts().pageSide(), render::TextCache::kPageSize)
      << "the page did not grow when it ran out of room";
  // Back as it was: every label laid out again on the emptied page draws exactly as before.
  coins->text = text;
  coins->fontSize = size;
  box->size = boxSize;
  window->Draw(engine);
  const std::vector<uint8_t> after = window->DrawAndRead(engine, w, h);
  ASSERT_EQ(after.size(), before.size());
  size_t differing = 0;
  for (size_t i = 0; i < after.size(); ++i) differing += after[i] != before[i];
  EXPECT_EQ(differing, 0u);
}

TEST_F(WindowPieces, AScreensBackdropCoversAWindowOfAnotherShape) {
  // The loading screen's landscape on a tall phone: sky from edge to edge, not bands of the
  // plain ground colour beside a fitted picture.
  Engine& engine = host->engine();
  engine.LoadScene("LoadingScene");
  engine.ApplyPendingLoad();
  int w = 0, h = 0;
  const std::vector<uint8_t> rgba = window->DrawAndRead(engine, w, h);
  ASSERT_EQ(w, 2400);
  auto pixel = [&](int x, int y) { return rgba.data() + (static_cast<size_t>(y) * w + x) * 4; };
  for (const int x : {2, w / 2, w - 3}) {
    const uint8_t* p = pixel(x, 60);
    EXPECT_GT(p[2], p[0] + 40) << "no sky at x " << x;
  }
}

}  // namespace
}  // namespace scopeline
