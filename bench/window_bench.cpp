// The cost of drawing a frame in the window at 1280x720: the main menu, the shop and the
// seven-day chain, each frame drawn and finished (on a desktop without a graphics card that is
// Mesa's llvmpipe). Reports the median and the 99th percentile of the frame times. Uses the
// display in DISPLAY, or starts its own Xvfb.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "window/xvfb.h"
#include "window_front.h"

namespace scopeline {
namespace {

void DrawScreen(benchmark::State& state, const char* script) {
  static test::Xvfb* server = nullptr;
  const char* display = std::getenv("DISPLAY");
  if ((!display || !*display) && !server) {
    server = new test::Xvfb();  // lives as long as the program
    std::string why;
    if (!server->Start(why)) {
      state.SkipWithError(("no display: " + why).c_str());
      return;
    }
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
  WindowOptions w;
  w.width = 1280;
  w.height = 720;
  w.resizable = false;
  w.vsync = false;
  std::string error;
  auto window = GameWindow::Open(w, host.engine(), error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    window->Draw(host.engine());
    window->renderer().Finish();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["draw_calls"] = window->renderer().drawCalls();
}

void BM_MainMenu(benchmark::State& state) {
  DrawScreen(state, "load MainMenu\nstep 2\n");
}
void BM_Shop(benchmark::State& state) {
  DrawScreen(state, "load MainMenu\nstep 2\ntap ShopPan\nstep 2\n");
}
void BM_SevenDayChain(benchmark::State& state) {
  DrawScreen(state, "load MainMenu\nstep 2\ntap DailyBonusPan\nstep 2\n");
}
BENCHMARK(BM_MainMenu)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_Shop)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_SevenDayChain)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
}  // namespace scopeline

BENCHMARK_MAIN();
