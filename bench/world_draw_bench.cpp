// Whole frames of mission 40 in the window at 1280x720: the game's step and the drawing of its
// world and overlay, every soldier in view, unzoomed and through the scope. Needs a display
// (DISPLAY, or a private Xvfb it starts); on this machine it measures Mesa's software renderer.
//
// Each benchmark iteration is one frame; the counters give the median and the 99th percentile
// of the frame times, the draw calls of a frame and how many of the mission's soldiers stood in
// the view, and how many times a frame fills each pixel (`overdraw`: the area of its quads and
// of its meshes' triangles over the window's, counted on one frame drawn before the measured
// ones). The window's first frames are drawn before the measured ones and timed apart
// (`first_frames_ms`, the slowest of them); each part of a frame (the game's step, building the
// GL calls, llvmpipe's filling, the swap) has its median and 99th percentile. Takes --cores=N
// and --shots=DIR (bench_cores.h), --screen=WxH for another window than 1280x720, and
// --quality=low|medium|high for the graphics quality it draws at (high by default).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "platform/render/world_view.h"
#include "state/level_manager.h"
#include "window_front.h"
#include "bench_cores.h"
#include "window/xvfb.h"

namespace scopeline {
namespace {

std::vector<GameObject*> Enemies(Engine& engine) {
  std::vector<GameObject*> found;
  const LevelManager* levels = engine.FindObjectOfType<LevelManager>();
  if (!levels) return found;
  for (GameObject* mission : levels->Levels) {
    if (!mission || !mission->activeInHierarchy()) continue;
    for (const auto& child : mission->children()) {
      if (child->GetComponent<DamageReceiver>() || child->GetComponent<SimpleEnemy>())
        found.push_back(child.get());
    }
  }
  return found;
}

// Turns the player's eye to the middle of the soldiers; gives how many stand in the view.
int FaceEnemies(Engine& engine, const std::vector<GameObject*>& enemies, float aspect) {
  GameObject& eye = *FpsPlayer::instance->cameraObject;
  Vec3 middle(0.0f);
  for (GameObject* e : enemies)
    middle += e->transform.position() + Vec3(0.0f, 1.0f, 0.0f);
  middle /= static_cast<float>(std::max<size_t>(1, enemies.size()));
  const Vec3 d = glm::normalize(middle - eye.transform.position());
  eye.transform.SetRotation(
      EulerDegrees({-glm::degrees(std::asin(d.y)), glm::degrees(std::atan2(d.x, d.z)), 0.0f}));
  const auto frame = render::CollectWorld(engine, aspect);
  if (!frame) return 0;
  const glm::mat4 clip = frame->camera.projection * frame->camera.view;
  int inView = 0;
  for (GameObject* e : enemies) {
    const glm::vec4 p = clip * glm::vec4(e->transform.position() + Vec3(0.0f, 1.0f, 0.0f), 1.0f);
    if (p.w > 0.0f && std::abs(p.x) <= p.w && std::abs(p.y) <= p.w) ++inView;
  }
  return inView;
}

void DrawMission40(benchmark::State& state) {
  const bool zoomed = state.range(0) != 0;
  const int kWidth = bench::ScreenWidth(), kHeight = bench::ScreenHeight();
  std::string why;
  if (!std::getenv("DISPLAY") && !test::SharedXvfb(why)) {
    state.SkipWithError(("no display and no Xvfb: " + why).c_str());
    return;
  }
  std::ostringstream out, err;
  sim::Options options;
  options.screenWidth = kWidth;
  options.screenHeight = kHeight;
  Host host(sim::HostOptionsOf(options));
  sim::Console console(host, out, err);
  host.Open();
  std::string error;
  auto window = GameWindow::Open(WindowOptions::Scripted(kWidth, kHeight), host.engine(), error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  // The quality first: the places' props are placed for it as the mission's world is built.
  std::istringstream script("quality " + bench::QualityName() + "\n" +
                            std::string("load LevelSelection\ncall LevelSelection.btnSelectLevel 40\n"
                                        "tap playbutton\nrun 2.1\nrun 4\n") +
                            (zoomed ? "zoom on\nstep 2\n" : ""));
  if (console.Run(script) != 0 || !FpsPlayer::instance) {
    state.SkipWithError(("mission 40 did not start: " + err.str()).c_str());
    return;
  }
  Engine& engine = host.engine();
  const std::vector<GameObject*> enemies = Enemies(engine);
  const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
  // A frame: the game's step, the renderer handing GL the world and the overlay, llvmpipe
  // finishing the picture, and the swap that shows it.
  std::vector<double> frames, steps, builds, fills, swaps;
  int inView = static_cast<int>(enemies.size());
  std::vector<int> calls;
  // One frame counted, and photographed when asked, before the measured ones.
  FpsPlayer::instance->hitPoints = FpsPlayer::instance->fullHealth;
  inView = std::min(inView, FaceEnemies(engine, enemies, aspect));
  window->Pump(engine);
  engine.Frame();
  window->renderer().CountFills(true);
  window->renderer().Draw(engine, kWidth, kHeight);
  window->renderer().CountFills(false);
  const double overdraw =
      window->renderer().filledPixels() / (static_cast<double>(kWidth) * kHeight);
  if (!bench::ShotFolder().empty()) {
    std::string failed;
    const std::string name = zoomed ? "mission40_zoomed.png" : "mission40.png";
    if (!window->renderer().SaveScreenshot(bench::ShotFolder() / name, failed))
      state.SkipWithError(failed.c_str());
  }
  window->window().Swap();
  // The console's steps drew nothing: these are the window's first frames of the mission, in
  // which the renderer builds its shader variants and buffers. Drawn, timed on their own (the
  // slowest is `first_frames_ms`), and left out of the frames of play measured after them.
  constexpr int kFirstFrames = 20;
  double firstFrames = 0.0;
  for (int i = 0; i < kFirstFrames; ++i) {
    FpsPlayer::instance->hitPoints = FpsPlayer::instance->fullHealth;
    FaceEnemies(engine, enemies, aspect);
    const auto start = std::chrono::steady_clock::now();
    window->Pump(engine);
    engine.Frame();
    window->renderer().Draw(engine, kWidth, kHeight);
    window->renderer().Finish();
    window->window().Swap();
    firstFrames = std::max(firstFrames, std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - start).count());
  }
  for (auto _ : state) {
    // The soldiers shoot back; the player is kept standing, so that every frame measured is one
    // of play and not of the lost panel or the advert after it.
    FpsPlayer::instance->hitPoints = FpsPlayer::instance->fullHealth;
    inView = std::min(inView, FaceEnemies(engine, enemies, aspect));
    const auto start = std::chrono::steady_clock::now();
    window->Pump(engine);
    engine.Frame();
    const auto stepped = std::chrono::steady_clock::now();
    window->renderer().Draw(engine, kWidth, kHeight);
    const auto built = std::chrono::steady_clock::now();
    window->renderer().Finish();
    const auto filled = std::chrono::steady_clock::now();
    window->window().Swap();
    const auto end = std::chrono::steady_clock::now();
    auto ms = [](auto from, auto to) { return std::chrono::duration<double, std::milli>(to - from).count(); };
    frames.push_back(ms(start, end));
    steps.push_back(ms(start, stepped));
    builds.push_back(ms(stepped, built));
    fills.push_back(ms(built, filled));
    swaps.push_back(ms(filled, end));
    calls.push_back(window->renderer().drawCalls());
  }
  if (!FpsPlayer::instance || Enemies(engine).size() != enemies.size()) {
    state.SkipWithError("the mission ended while it was measured");
    return;
  }
  std::sort(frames.begin(), frames.end());
  auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  // The 99th percentile of each part too: which of them the slow frames are slow in.
  const auto p99 = [](const std::vector<double>& sorted) {
    return sorted.empty() ? 0.0
                          : sorted[std::min(sorted.size() - 1,
                                            static_cast<size_t>(0.99 * static_cast<double>(sorted.size())))];
  };
  state.counters["step_median_ms"] = median(steps);
  state.counters["step_p99_ms"] = p99(steps);
  state.counters["build_ms"] = median(builds);
  state.counters["build_p99_ms"] = p99(builds);
  state.counters["fill_ms"] = median(fills);
  state.counters["fill_p99_ms"] = p99(fills);
  state.counters["swap_ms"] = median(swaps);
  state.counters["swap_p99_ms"] = p99(swaps);
  const auto at = [&](double q) {
    return frames.empty() ? 0.0 : frames[std::min(frames.size() - 1, static_cast<size_t>(q * static_cast<double>(frames.size())))];
  };
  state.SetLabel("quality=" + bench::QualityName());
  state.counters["median_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  std::sort(calls.begin(), calls.end());
  state.counters["draw_calls"] = calls.empty() ? 0 : calls[calls.size() / 2];
  state.counters["overdraw"] = overdraw;
  state.counters["first_frames_ms"] = firstFrames;
  state.counters["enemies"] = static_cast<double>(enemies.size());
  state.counters["enemies_in_view"] = inView;
}
BENCHMARK(DrawMission40)->Arg(0)->Arg(1)->ArgName("zoomed")->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace scopeline

SCOPELINE_BENCH_MAIN()
