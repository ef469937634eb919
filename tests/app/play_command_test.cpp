// `scopeline play` where there is no display: it says so and stops, the save untouched, unless
// the developer names a video driver.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/exec_game.h"
#include "support/temp_folder.h"

namespace {

#ifdef SCOPELINE_WINDOW

// `scopeline play ARGS` in its own process with no display, `driver` as SDL_VIDEODRIVER (unset
// when empty); its output and errors collected.
class HeadlessPlay {
 public:
  HeadlessPlay(const std::vector<std::string>& args, const std::string& driver) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(outPipe[1], STDOUT_FILENO);
      dup2(errPipe[1], STDERR_FILENO);
      for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        close(fd);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      if (driver.empty()) {
        unsetenv("SDL_VIDEODRIVER");
      } else {
        setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
      }
      // No sound device is wanted either. Mesa's GL driver is unloaded at exit with what it
      // allocated still held, which the leak checker of a sanitizer build would report as
      // the game's (the window's tests leave it out for the same reason).
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (!driver.empty()) setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      scopeline::testing::ExecGame(SCOPELINE_BINARY, "play", args);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    out_ = outPipe[0];
    err_ = errPipe[0];
  }
  ~HeadlessPlay() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
    close(err_);
  }
  bool started() const { return pid_ > 0; }
  // Reads standard output until it holds `line`; false after `seconds` or at its end.
  bool WaitFor(const std::string& line, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (out.find(line + "\n") == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      pollfd p{out_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char chunk[512];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return false;
      out.append(chunk, static_cast<size_t>(n));
    }
    return true;
  }
  void Signal(int signal) { kill(pid_, signal); }
  // The exit status once it ends (with its errors read), or -1 when it died of a signal.
  int Finish() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    char chunk[512];
    ssize_t n;
    while ((n = read(err_, chunk, sizeof chunk)) > 0)
      err.append(chunk, static_cast<size_t>(n));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string out;
  std::string err;

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

TEST(PlayWithoutDisplayTest, SaysSoAndExitsWithoutTouchingTheSave) {
  scopeline::testing::TempFolder folder;
  const auto save = folder / "save";
  HeadlessPlay play({"--save", save.string()}, "");
  ASSERT_TRUE(play.started());
  EXPECT_EQ(play.Finish(), 2);
  EXPECT_EQ(play.err,
            "scopeline play: no display (DISPLAY and WAYLAND_DISPLAY are unset); set "
            "SDL_VIDEODRIVER to play with another video driver\n");
  // The folder was never made, so never locked: the next real launch has it.
  EXPECT_FALSE(std::filesystem::exists(save));
}

TEST(PlayWithoutDisplayTest, ADriverAskedForByNameIsUsed) {
  scopeline::testing::TempFolder folder;
  const auto save = folder / "save";
  HeadlessPlay play({"--save", save.string()}, "offscreen");
  ASSERT_TRUE(play.started());
  ASSERT_TRUE(play.WaitFor("scene StudioSplash", 120)) << play.out;
  play.Signal(SIGTERM);
  EXPECT_EQ(play.Finish(), 0) << play.err;
  EXPECT_TRUE(std::filesystem::is_directory(save));
}

#endif  // SCOPELINE_WINDOW

}  // namespace
