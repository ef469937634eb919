// The cost of drawing a frame in the window at 1280x720 (or --screen=WxH): the main menu, the
// shop, the seven-day chain, the daily chest and an empty frame, each frame drawn and finished
// (on a desktop without a graphics card that is Mesa's llvmpipe). Reports the median and the
// 99th percentile of the frame times, and how many times a frame fills each pixel (`overdraw`:
// the area of its quads over the window's, counted on one frame drawn before the measured ones),
// and of that how much is shaded with the rounded shape per pixel (`shaped`) and blended
// (`blended`).
// Uses the display in DISPLAY, or starts its own Xvfb. Takes --cores=N and --shots=DIR
// (bench_cores.h).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "bench_cores.h"
#include "window/xvfb.h"
#include "window_front.h"

namespace scopeline {
namespace {

void DrawScreen(benchmark::State& state, const char* name, const char* script) {
  std::string why;
  if (!std::getenv("DISPLAY") && !test::SharedXvfb(why)) {
    state.SkipWithError(("no display and no Xvfb: " + why).c_str());
    return;
  }
  sim::Options options;
  options.clock = LocalDateTime::Parse("2026-03-01T10:00:00");
  std::ostringstream out, err;
  Host host(sim::HostOptionsOf(options));
  sim::Console console(host, out, err);
  std::istringstream lines(script);
  if (console.Run(lines) != 0) {
    state.SkipWithError(err.str().c_str());
    return;
  }
  std::string error;
  auto window = GameWindow::Open(
      WindowOptions::Scripted(bench::ScreenWidth(), bench::ScreenHeight()), host.engine(), error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  // A frame is split into the game's step, the renderer's own work (reading the scene and
  // handing GL its quads), llvmpipe finishing the picture, and the swap that shows it.
  std::vector<double> ms, step, build, fill, swap;
  int width = 0, height = 0;
  window->window().DrawableSize(width, height);
  // One frame counted, and photographed when asked, before the measured ones.
  host.Step();
  window->renderer().CountFills(true);
  window->renderer().Draw(host.engine(), width, height);
  window->renderer().CountFills(false);
  const double area = static_cast<double>(width) * height;
  const double overdraw = window->renderer().filledPixels() / area;
  const double shaped = window->renderer().shapedPixels() / area;
  const double blended = window->renderer().blendedPixels() / area;
  if (!bench::ShotFolder().empty()) {
    std::string failed;
    if (!window->renderer().SaveScreenshot(bench::ShotFolder() / (std::string(name) + ".png"), failed))
      std::cerr << failed << "\n";
  }
  window->window().Swap();
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
  };
  for (auto _ : state) {
    // A whole frame: the game's step (the countdowns run, a second of them every 60 frames),
    // then the drawing.
    const auto start = Clock::now();
    host.Step();
    step.push_back(since(start));
    const auto stepped = Clock::now();
    window->renderer().Draw(host.engine(), width, height);
    build.push_back(since(stepped));
    const auto drawn = Clock::now();
    window->renderer().Finish();
    fill.push_back(since(drawn));
    const auto finished = Clock::now();
    window->window().Swap();
    window->renderer().Finish();
    swap.push_back(since(finished));
    ms.push_back(since(start));
  }
  if (ms.empty()) return;
  auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["step_ms"] = median(step);
  state.counters["build_ms"] = median(build);
  state.counters["fill_ms"] = median(fill);
  state.counters["swap_ms"] = median(swap);
  state.counters["median_ms"] = median(ms);
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["draw_calls"] = window->renderer().drawCalls();
  state.counters["overdraw"] = overdraw;
  state.counters["shaped"] = shaped;
  state.counters["blended"] = blended;
}

void BM_MainMenu(benchmark::State& state) {
  DrawScreen(state, "main_menu", "load MainMenu\nstep 2\n");
}
void BM_Shop(benchmark::State& state) {
  DrawScreen(state, "shop", "load MainMenu\nstep 2\ntap ShopPan\nstep 2\n");
}
// The chain shows by itself when the menu opens with its flag set, its countdowns running.
void BM_SevenDayChain(benchmark::State& state) {
  DrawScreen(state, "seven_day_chain", "set int DailyBonusMultiplePanel 1\nload MainMenu\nstep 2\n");
}
void BM_DailyChest(benchmark::State& state) {
  DrawScreen(state, "daily_chest", "load MainMenu\nstep 2\ntap DailyBonusPan\nstep 2\n");
}
BENCHMARK(BM_MainMenu)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_Shop)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_SevenDayChain)->Unit(benchmark::kMillisecond)->Iterations(600);
// Nothing to draw: the floor under every screen's figures (a clear, the swap, the step).
void BM_EmptyFrame(benchmark::State& state) {
  DrawScreen(state, "empty_frame", "step 1\n");
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_DailyChest)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
}  // namespace scopeline

SCOPELINE_BENCH_MAIN()
