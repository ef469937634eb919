#pragma once
// The window benches' own options, taken out of the command line before Google Benchmark reads
// it:
//   --cores=N   holds the bench (and the Xvfb it starts) to the first N cores it may run on, and
//               Mesa's software renderer to N threads (LP_NUM_THREADS), as a small phone-class
//               machine would be.
//   --screen=WxH the window's size, where a bench takes it (1280x720 by default).
//   --shots=DIR writes a screenshot of each screen's first frame to DIR/NAME.png, to compare
//               the pictures of two builds.
//   --quality=low|medium|high the graphics quality a bench that draws a world draws it at
//               (high, the game's own start, by default).

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace scopeline::bench {

inline std::filesystem::path& ShotFolder() {
  static std::filesystem::path folder;
  return folder;
}
inline int& ScreenWidth() {
  static int width = 1280;
  return width;
}
inline int& ScreenHeight() {
  static int height = 720;
  return height;
}

inline std::string& QualityName() {
  static std::string name = "high";
  return name;
}

// Before anything starts a thread or opens a display. Leaves the other arguments in place.
inline void TakeBenchOptions(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--cores=", 8) == 0) {
      const int cores = std::atoi(argv[i] + 8);
      cpu_set_t allowed;
      CPU_ZERO(&allowed);
      if (cores <= 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        std::cerr << "bench: --cores wants a number of cores, got " << (argv[i] + 8) << "\n";
        std::exit(2);
      }
      cpu_set_t held;
      CPU_ZERO(&held);
      int taken = 0;
      for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
          CPU_SET(cpu, &held);
          ++taken;
        }
      }
      if (taken < cores || sched_setaffinity(0, sizeof held, &held) != 0) {
        std::cerr << "bench: cannot hold the bench to " << cores << " cores\n";
        std::exit(2);
      }
      setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 1);
    } else if (std::strncmp(argv[i], "--screen=", 9) == 0) {
      if (std::sscanf(argv[i] + 9, "%dx%d", &ScreenWidth(), &ScreenHeight()) != 2 ||
          ScreenWidth() <= 0 || ScreenHeight() <= 0) {
        std::cerr << "bench: --screen wants WxH, got " << (argv[i] + 9) << "\n";
        std::exit(2);
      }
    } else if (std::strncmp(argv[i], "--quality=", 10) == 0) {
      QualityName() = argv[i] + 10;
      if (QualityName() != "low" && QualityName() != "medium" && QualityName() != "high") {
        std::cerr << "bench: --quality wants low, medium or high, got " << QualityName() << "\n";
        std::exit(2);
      }
    } else if (std::strncmp(argv[i], "--shots=", 8) == 0) {
      ShotFolder() = argv[i] + 8;
      std::filesystem::create_directories(ShotFolder());
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
}

}  // namespace scopeline::bench

// BENCHMARK_MAIN, with the options above taken first.
#define SCOPELINE_BENCH_MAIN()                                      \
  int main(int argc, char** argv) {                                 \
    ::scopeline::bench::TakeBenchOptions(argc, argv);               \
    ::benchmark::Initialize(&argc, argv);                           \
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
    ::benchmark::RunSpecifiedBenchmarks();                          \
    ::benchmark::Shutdown();                                        \
    return 0;                                                       \
  }
