// What a phone counts: the memory the game holds and how soon it shows its first frame. A
// measuring program rather than a benchmark loop, since each figure wants a fresh process:
//   phone_bench                  all of the below, each in a process of its own
//   phone_bench memory menus     the splash, the title, the hold screen, the main menu, the shop
//                                and the level selection, each drawn for 60 frames
//   phone_bench memory mission40 from the level selection into mission 40 (its loading screen
//                                included), 300 frames of play
//   phone_bench launch [RUNS]    `scopeline play` started RUNS times (7 by default) on a fresh
//                                save, timed from the start of the process to its line saying
//                                it showed its first frame (the swap of the first drawn frame)
// A memory run prints the GPU texture memory the renderer holds at the end and at its peak (each
// texture's bytes; none has mip levels), the pictures' bytes it keeps on the CPU, and the
// process's peak resident memory (VmHWM) and resident memory at the end (VmRSS); then where it
// went: the resident, peak and malloc'd megabytes after each stage, the text page's size, the
// frame that last raised the peak, malloc's totals, and the resident memory by mapping (the
// software GL driver's LLVM is most of what no change of the game's can reach). The game's
// sound is made as `play` makes it, on SDL's dummy audio driver unless SDL_AUDIODRIVER says
// otherwise. Uses the display in DISPLAY, or starts its own Xvfb.

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"
#include "window/xvfb.h"
#include "window_front.h"

extern char** environ;

namespace scopeline {
namespace {

// A field of /proc/self/status in megabytes (its kB over 1024), or -1.
double StatusMb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1) / 1024.0;
  }
  return -1.0;
}

// The resident memory by where it is mapped, largest first, from /proc/self/smaps: the heap (and
// malloc's other arenas, anonymous), each library's pages, shared memory (the X server's image of
// the window), in megabytes, the `top` largest named.
std::string ResidentByMapping(size_t top) {
  std::ifstream smaps("/proc/self/smaps");
  std::map<std::string, double> kb;
  std::string line, name;
  while (std::getline(smaps, line)) {
    // A mapping's first line: "start-end perms offset dev inode [path]".
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
        line.find('-') < line.find(' ')) {
      std::istringstream fields(line);
      std::string range, perms, offset, dev, inode;
      fields >> range >> perms >> offset >> dev >> inode;
      name.clear();
      std::getline(fields >> std::ws, name);
      if (name.empty()) name = "anonymous";
      if (const size_t slash = name.rfind('/'); slash != std::string::npos && name[0] == '/')
        name = name.substr(slash + 1);
      if (name.rfind("SYSV", 0) == 0) name = "shared memory";
      continue;
    }
    if (line.rfind("Rss:", 0) == 0) kb[name] += std::atof(line.c_str() + 4);
  }
  std::vector<std::pair<double, std::string>> sorted;
  for (const auto& [where, k] : kb) sorted.emplace_back(k, where);
  std::sort(sorted.rbegin(), sorted.rend());
  std::ostringstream out;
  out.precision(1);
  out << std::fixed;
  double rest = 0.0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (i < top) {
      out << (i ? ", " : "") << sorted[i].second << " " << sorted[i].first / 1024.0;
    } else {
      rest += sorted[i].first;
    }
  }
  out << ", the rest " << rest / 1024.0;
  return out.str();
}

// The resident memory now, the peak so far and what malloc hands out, in whole megabytes.
std::string Held() {
  const double inUse = static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
  return std::to_string(std::lround(StatusMb("VmRSS"))) + "/" +
         std::to_string(std::lround(StatusMb("VmHWM"))) + "/" + std::to_string(std::lround(inUse));
}

bool NeedDisplay() {
  std::string why;
  if (std::getenv("DISPLAY") || test::SharedXvfb(why)) return true;
  std::cerr << "phone_bench: no display and no Xvfb: " << why << "\n";
  return false;
}

int Memory(const std::string& what) {
  if (what != "menus" && what != "mission40") {
    std::cerr << "phone_bench: memory menus|mission40\n";
    return 2;
  }
  if (!NeedDisplay()) return 1;
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::TempFolder save;
  sim::Options options;
  options.save = save.path();
  options.clock = LocalDateTime::Parse("2026-03-01T10:00:00");
  std::ostringstream out, err;
  Host host(sim::HostOptionsOf(options));
  sim::Console console(host, out, err);
  if (!host.Open()) {
    std::cerr << "phone_bench: " << host.openError() << "\n";
    return 1;
  }
  Engine& engine = host.engine();
  // Where the resident memory comes from, in the order the game makes it.
  std::string stages = "host " + Held();
  std::string error;
  auto window = GameWindow::Open(WindowOptions::Scripted(1280, 720), engine, error);
  if (!window) {
    std::cerr << "phone_bench: " << error << "\n";
    return 1;
  }
  stages += ", window " + Held();
  std::unique_ptr<AudioOutput> audio = MakeGameAudio(engine);
  window->SetAudio(audio.get());
  stages += ", sound " + Held();
  size_t texturePeak = 0;
  // Where the peak was last raised (by half a megabyte or more): the step or the draw of which
  // frame of which scene.
  std::string peakAt;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      const double before = StatusMb("VmHWM");
      window->Apply(window->Pump(engine), engine, audio.get());
      engine.Frame();
      const double stepped = StatusMb("VmHWM");
      if (audio) audio->Update();
      window->Draw(engine);
      const double drawn = StatusMb("VmHWM");
      for (const auto& [rise, part] : {std::pair{stepped - before, "step"},
                                       std::pair{drawn - stepped, "draw"}}) {
        if (rise < 0.5) continue;
        peakAt = std::string(part) + " of frame " + std::to_string(i) + " in " +
                 engine.activeScene()->name() + " (+" + std::to_string(std::lround(rise)) +
                 " MB)";
      }
      texturePeak = std::max(texturePeak, window->renderer().textureBytes());
    }
  };
  auto run = [&](const std::string& lines) {
    std::istringstream script(lines);
    if (console.Run(script) != 0) {
      std::cerr << "phone_bench: the script failed: " << err.str() << "\n" << lines;
      return false;
    }
    return true;
  };
  const std::vector<std::pair<std::string, std::string>> menus = {
      {"StudioSplash", "load StudioSplash\n"}, {"GameTitle", "load GameTitle\n"},
      {"splashScene", "load splashScene\n"},   {"MainMenu", "load MainMenu\n"},
      {"shop", "tap ShopPan\nstep 2\n"},       {"LevelSelection", "load LevelSelection\n"}};
  if (what == "menus") {
    for (const auto& [name, script] : menus) {
      if (!run(script)) return 1;
      frames(60);
      stages += ", " + name + " " + Held();
    }
  } else {
    if (!run("load LevelSelection\n")) return 1;
    frames(10);
    stages += ", LevelSelection " + Held();
    if (!run("call LevelSelection.btnSelectLevel 40\ntap playbutton\n")) return 1;
    // The loading screen and the mission, drawn as `play` draws them.
    frames(300);
    stages += ", mission 40 " + Held();
    if (engine.activeScene()->name() != "GamePlay") {
      std::cerr << "phone_bench: mission 40 did not start\n";
      return 1;
    }
  }
  const render::Renderer& r = window->renderer();
  std::printf("memory %-9s  gpu_textures %.1f MB (peak %.1f MB)  pictures_kept_on_cpu %.1f MB  "
              "peak_resident %.1f MB  resident %.1f MB\n",
              what.c_str(), static_cast<double>(r.textureBytes()) / (1024.0 * 1024.0),
              static_cast<double>(texturePeak) / (1024.0 * 1024.0),
              static_cast<double>(r.pictureBytesKept()) / (1024.0 * 1024.0), StatusMb("VmHWM"),
              StatusMb("VmRSS"));
  std::printf("  resident/peak/malloc MB after: %s\n", stages.c_str());
  std::printf("  text page %d px a side; the peak was last raised at the %s\n", r.texts().pageSide(),
              peakAt.c_str());
  const struct mallinfo2 heap = mallinfo2();
  std::printf("  malloc MB: in use %.1f, held free %.1f, mapped alone %.1f\n",
              static_cast<double>(heap.uordblks) / (1024.0 * 1024.0),
              static_cast<double>(heap.fordblks) / (1024.0 * 1024.0),
              static_cast<double>(heap.hblkhd) / (1024.0 * 1024.0));
  std::printf("  resident MB by mapping: %s\n", ResidentByMapping(10).c_str());
  return 0;
}

// One start of `scopeline play`: milliseconds from the spawn to its first-frame line, or -1.
double LaunchOnce(std::string& line) {
  testing::TempFolder save;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1.0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  const std::string folder = save.path().string();
  const char* argv[] = {SCOPELINE_PLAY_BINARY, "play", "--save", folder.c_str(), nullptr};
  pid_t pid = -1;
  const auto start = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&pid, SCOPELINE_PLAY_BINARY, &actions, nullptr,
                                  const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return -1.0;
  }
  double ms = -1.0;
  std::string buffer;
  char chunk[4096];
  for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;) {
    buffer.append(chunk, static_cast<size_t>(n));
    const size_t at = buffer.find("play: first frame shown");
    if (at != std::string::npos && buffer.find('\n', at) != std::string::npos) {
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count();
      line = buffer.substr(at, buffer.find('\n', at) - at);
      break;
    }
  }
  kill(pid, SIGTERM);
  // Drained until it ends, so that it never blocks on a full pipe on its way out.
  while (read(pipeFds[0], chunk, sizeof chunk) > 0) {
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return ms;
}

int Launch(int runs) {
  if (!NeedDisplay()) return 1;
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::vector<double> times;
  std::string line;
  for (int i = 0; i < runs; ++i) {
    const double ms = LaunchOnce(line);
    if (ms < 0) {
      std::cerr << "phone_bench: " SCOPELINE_PLAY_BINARY " showed no first frame\n";
      return 1;
    }
    times.push_back(ms);
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  std::printf("launch to first frame: median %.0f ms, best %.0f ms, worst %.0f ms over %d runs\n",
              sorted[sorted.size() / 2], sorted.front(), sorted.back(), runs);
  std::printf("  the last run said: %s\n", line.c_str());
  return 0;
}

// Runs this program again with `args`, so that each figure has a process of its own.
int Again(const char* self, std::vector<std::string> args) {
  std::vector<char*> argv{const_cast<char*>(self)};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv.data(), environ) != 0) return 1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace
}  // namespace scopeline

int main(int argc, char** argv) {
  using namespace scopeline;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "memory") return Memory(args[1]);
  if (!args.empty() && args[0] == "launch")
    return Launch(args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : 7);
  if (!args.empty()) {
    std::cerr << "usage: phone_bench [memory menus|memory mission40|launch [RUNS]]\n";
    return 2;
  }
  // One display for all three, so that none starts a server of its own.
  if (!NeedDisplay()) return 1;
  int failed = 0;
  failed |= Again("/proc/self/exe", {"memory", "menus"});
  failed |= Again("/proc/self/exe", {"memory", "mission40"});
  failed |= Again("/proc/self/exe", {"launch"});
  return failed;
}
