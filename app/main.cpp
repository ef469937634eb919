// The entry point. `scopeline` alone, or `scopeline play`, opens the game in a window;
// `scopeline sim` runs it headless from a script (with `--window`, drawn as well).

#include <iostream>
#include <string>
#include <vector>

#include "options.h"
#include "sim_console.h"
#ifdef SCOPELINE_WINDOW
#include "window_front.h"
#endif

namespace {

constexpr const char* kUsage =
    "usage: scopeline [play [--save DIR] [--screen WxH] [--fullscreen] [--developer]]\n"
    "       scopeline sim [--save DIR] [--fps N] [--seed N] [--clock YYYY-MM-DDTHH:MM:SS]\n"
    "                     [--offline] [--screen WxH] [--window] [SCRIPT]\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const std::string command = args.empty() ? "play" : args[0];
  if (!args.empty()) args.erase(args.begin());
  if (command == "sim") {
#ifdef SCOPELINE_WINDOW
    return scopeline::sim::Main(args, std::cin, std::cout, std::cerr, scopeline::MakeConsoleView);
#else
    return scopeline::sim::Main(args, std::cin, std::cout, std::cerr);
#endif
  }
  if (command == "play") {
#ifdef SCOPELINE_WINDOW
    std::string error;
    const auto options = scopeline::ParsePlayOptions(args, error);
    if (!options) {
      std::cerr << "scopeline play: " << error << '\n' << kUsage;
      return 2;
    }
    return scopeline::Play(*options, std::cout, std::cerr);
#else
    std::cerr
        << "scopeline play: this build has no window (SDL2 was not found when it was built)\n";
    return 2;
#endif
  }
  std::cerr << kUsage;
  return 2;
}
