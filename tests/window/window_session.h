#pragma once
// What the window tests of a mission share: the game's host on a save of the test's own, its
// console, and a scripted window on the test's X server, stepped as the game's loop steps it.
// A fixture opens it in its SetUp, after SCOPELINE_NEED_DISPLAY has found it a display.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host.h"
#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "platform/render/overlay.h"
#include "sim_console.h"
#include "support/temp_folder.h"
#include "window_front.h"
#include "xvfb.h"

namespace scopeline::test {

// What `command` prints, without its trailing newlines and spaces.
inline std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

class WindowSession {
 protected:
  // The host, its console and a `width` x `height` window, on 1 March 2026 at 10:00; false, with
  // `error`, when the window cannot open.
  bool OpenSession(int width, int height, std::string& error) {
    width_ = width;
    height_ = height;
    sim::Options options;
    options.save = folder.path();
    options.screenWidth = width;
    options.screenHeight = height;
    options.clock = LocalDateTime::Parse("2026-03-01T10:00:00");
    host = std::make_unique<Host>(sim::HostOptionsOf(options));
    console = std::make_unique<sim::Console>(*host, out, err);
    if (!host->Open()) {
      error = "the host did not open";
      return false;
    }
    window = GameWindow::Open(WindowOptions::Scripted(width, height), host->engine(), error);
    return window != nullptr;
  }
  // The window first: it draws what the host's engine holds.
  void CloseSession() {
    window.reset();
    console.reset();
    host.reset();
  }
  Engine& engine() { return host->engine(); }
  // Runs console lines; the test fails with the console's errors and the script when they do.
  void Run(const std::string& lines) {
    std::istringstream script(lines);
    ASSERT_EQ(console->Run(script), 0) << err.str() << "\n--- script:\n" << lines;
  }
  // One frame as the game's loop runs it: the window's events, the engine's frame, the drawing
  // (of every frame, or of every `DrawEvery`th).
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      window->Pump(engine());
      engine().Frame();
      if (++stepped_ % drawEvery_ == 0) window->Draw(engine());
    }
  }
  // A test that plays seconds of a mission to see what its input did waits mostly on the game's
  // own time, and drawing each of those frames was nearly all of its running time: it can have
  // only every `n`th frame drawn. What it looks at is drawn when it is taken (DrawAndRead,
  // Screenshot), and the game runs every frame the same whether it was drawn or not.
  void DrawEvery(int n) { drawEvery_ = n > 1 ? n : 1; }
  // From the level selection into mission `mission`, past its start dialog and loading.
  void StartMission(int mission) {
    Run("load LevelSelection\ncall LevelSelection.btnSelectLevel " + std::to_string(mission) +
        "\ntap playbutton\nrun 2.1\n");
    ASSERT_EQ(engine().activeScene()->name(), "GamePlay");
  }
  // The soldiers of mission `mission`: what can be shot among its own children.
  std::vector<GameObject*> Soldiers(int mission) {
    std::vector<GameObject*> found;
    GameObject* m = engine().Find("Mission" + std::to_string(mission));
    if (!m) return found;
    for (const auto& c : m->children()) {
      if (c->GetComponent<DamageReceiver>() || c->GetComponent<SimpleEnemy>()) found.push_back(c.get());
    }
    return found;
  }
  // Turns the player's eye to `at`.
  void Face(Vec3 at) {
    GameObject& eye = *FpsPlayer::instance->cameraObject;
    const Vec3 d = glm::normalize(at - eye.transform.position());
    eye.transform.SetRotation(
        EulerDegrees({-glm::degrees(std::asin(d.y)), glm::degrees(std::atan2(d.x, d.z)), 0.0f}));
  }
  // Every control and text shown now, each together with all that is on it, but a backdrop or a
  // band right across the canvas.
  std::vector<GameObject*> ShownControlsAndTexts() {
    const float across = engine().layout().canvas.x;
    std::vector<GameObject*> shown;
    std::function<void(GameObject&)> look = [&](GameObject& o) {
      if (!o.activeSelf() || o.isDestroyed()) return;
      const auto rect = render::ElementRect(o);
      const bool read = o.GetComponent<Text>() && !o.GetComponent<Text>()->text.empty();
      if (rect && rect->w < across - 1.0f && (read || o.GetComponent<Button>())) {
        shown.push_back(&o);
        return;
      }
      for (const auto& child : o.children()) look(*child);
    };
    for (Scene* scene : engine().scenesForLayout())
      for (const auto& root : scene->roots()) look(*root);
    return shown;
  }
  // How the canvas stands in the window.
  render::CanvasFit Fit() const {
    return render::CanvasFit::For(static_cast<float>(width_), static_cast<float>(height_));
  }
  // Where the element `name` is drawn in the window; the test fails when it has no place.
  render::Rect OnWindow(const std::string& name) {
    GameObject* o = engine().Find(name);
    EXPECT_TRUE(o) << name;
    const auto r = o ? render::ElementRect(*o) : std::nullopt;
    EXPECT_TRUE(r) << name << " has no rectangle";
    return r ? Fit().ToWindow(*r) : render::Rect{};
  }
  // ---- fingers, as SDL hands a touch screen's to the window ----
  // Finger `id` at the canvas point `canvas`.
  void Finger(Uint32 type, Vec2 canvas, SDL_FingerID id = 7) {
    const render::Rect r = Fit().ToWindow({canvas.x, canvas.y, 0.0f, 0.0f});
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = r.x / static_cast<float>(width_);
    e.tfinger.y = r.y / static_cast<float>(height_);
    e.tfinger.windowID = SDL_GetWindowID(window->window().sdl());
    SDL_PushEvent(&e);
  }
  // A finger put down at `from`, moved by `by` over four frames, and lifted.
  void Drag(Vec2 from, Vec2 by) {
    Finger(SDL_FINGERDOWN, from);
    Step();
    for (int i = 1; i <= 4; ++i) {
      Finger(SDL_FINGERMOTION, from + by * (static_cast<float>(i) / 4.0f));
      Step();
    }
    Finger(SDL_FINGERUP, from + by);
    Step();
  }
  // The folder SCOPELINE_TEST_SHOTS names for screenshots to look at, or null when it names none.
  static const char* ShotsFolder() {
    const char* keep = std::getenv("SCOPELINE_TEST_SHOTS");
    return keep && *keep ? keep : nullptr;
  }
  // The window's picture as `file` in that folder, when there is one.
  void Keep(const std::string& file) {
    if (const char* keep = ShotsFolder()) {
      std::string error;
      window->Screenshot(engine(), std::string(keep) + "/" + file, error);
    }
  }

  testing::TempFolder folder;
  std::ostringstream out, err;
  std::unique_ptr<Host> host;
  std::unique_ptr<sim::Console> console;
  std::unique_ptr<GameWindow> window;

 private:
  int width_ = 0, height_ = 0;
  int drawEvery_ = 1;
  long stepped_ = 0;
};

// A fixture on `Base` (gtest's Test, or TestWithParam) whose every test has a session with a
// `width` x `height` window; skipped where there is no X server.
template <class Base, int width, int height>
class WindowTest : public Base, protected WindowSession {
 protected:
  void SetUp() override {
    SCOPELINE_NEED_DISPLAY();
    std::string error;
    ASSERT_TRUE(OpenSession(width, height, error)) << error;
  }
  void TearDown() override { CloseSession(); }
  using WindowSession::Run;  // not gtest's own Test::Run
};

}  // namespace scopeline::test
