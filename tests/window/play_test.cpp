// The real game in its window, driven through the X server as a player would: the mouse moved
// to a button's place on the screen and clicked, the window closed, the process told to stop.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/render/overlay.h"
#include "sim_console.h"
#include "support/temp_folder.h"
#include "x_close.h"
#include "xvfb.h"

namespace scopeline {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
// How long the tests wait for the game to do what they check: far more than it takes, so that
// only a game that never does it fails (an unoptimised build on a busy machine boots slowly).
constexpr double kPatience = 120;

std::string Shell(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, p))
    out += buf;
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
    out.pop_back();
  return out;
}

// `scopeline play` in its own process, its standard output collected line by line.
class PlayProcess {
 public:
  explicit PlayProcess(const std::filesystem::path& save) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      execl(SCOPELINE_BINARY, SCOPELINE_BINARY, "play", "--save", save.c_str(), "--screen",
            "1280x720", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    reader_ = std::thread([this, fd = fds[0]] {
      char buf[512];
      ssize_t n;
      while ((n = read(fd, buf, sizeof buf)) > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        out_.append(buf, static_cast<size_t>(n));
      }
      close(fd);
    });
  }
  ~PlayProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
  }
  // Waits until the game prints `line`; false after `seconds`.
  bool WaitFor(const std::string& line, double seconds = kPatience) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (out_.find(line + "\n") != std::string::npos) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Waits for the process to end; its exit status, or -1 when it did not end in time or died.
  int Wait(double seconds = kPatience) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }
  pid_t pid() const { return pid_; }
  std::string output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return out_;
  }

 private:
  pid_t pid_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::string out_;
};

// Where a button of `scene` lies in the window: the centre of its rectangle, in window pixels.
std::pair<int, int> ButtonInWindow(const std::string& scene, const std::string& name) {
  sim::Options options;
  std::ostringstream out, err;
  Host host(sim::HostOptionsOf(options));
  sim::Console console(host, out, err);
  std::istringstream script("load " + scene + "\n");
  EXPECT_EQ(console.Run(script), 0) << err.str();
  GameObject* o = host.engine().Find(name);
  EXPECT_TRUE(o) << name;
  if (!o) return {0, 0};
  const render::Rect r = render::CanvasFit::For(kWidth, kHeight).ToWindow(*render::ElementRect(*o));
  return {static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2)};
}

// Where the element at `path` of `scene` lies in the window, as the console's `print rect` gives
// its rectangle: the centre, in window pixels.
std::pair<int, int> PathInWindow(const std::string& scene, const std::string& path) {
  sim::Options options;
  std::ostringstream out, err;
  Host host(sim::HostOptionsOf(options));
  sim::Console console(host, out, err);
  std::istringstream script("load " + scene + "\nprint rect " + path + "\n");
  EXPECT_EQ(console.Run(script), 0) << err.str();
  std::string line, word;
  std::istringstream lines(out.str());
  render::Rect r{};
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    if (words >> word && word == "rect" && words >> word) words >> r.x >> r.y >> r.w >> r.h;
  }
  EXPECT_GT(r.w, 0.0f) << path << "\n" << out.str();
  const render::Rect w = render::CanvasFit::For(kWidth, kHeight).ToWindow(r);
  return {static_cast<int>(w.x + w.w / 2), static_cast<int>(w.y + w.h / 2)};
}

// The store's line for `key` in the save, read by a headless run.
std::string StoredKey(const std::filesystem::path& save, const std::string& key) {
  sim::Options options;
  options.save = save;
  std::ostringstream out, err;
  {
    Host host(sim::HostOptionsOf(options));
    sim::Console console(host, out, err);
    std::istringstream script("print key " + key + "\n");
    EXPECT_EQ(console.Run(script), 0) << err.str();
  }
  std::string line, last;
  std::istringstream lines(out.str());
  while (std::getline(lines, line))
    if (line.rfind("store ", 0) == 0) last = line;
  return last;
}

// The value the running game has committed under `key`, read over a connection of the test's own
// (SQLite lets it read beside the game's writes); empty while there is none.
std::string CommittedValue(const std::filesystem::path& save, const std::string& key) {
  std::string value;
  sqlite3* db = nullptr;
  const std::string file = (save / "settings.db").string();
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 1000);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT quote(value) FROM settings WHERE key = ?", -1, &stmt,
                           nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(stmt) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return value;
}

// Waits until the running game has committed `value` under `key`; false after `seconds`.
bool WaitForCommitted(const std::filesystem::path& save, const std::string& key,
                      const std::string& value, double seconds = kPatience) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (CommittedValue(save, key) == value) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string FindWindow() {
  return Shell("xdotool search --sync --onlyvisible --name '^Scopeline$' 2>/dev/null | head -1");
}

void Click(const std::string& window, std::pair<int, int> at) {
  Shell("xdotool mousemove --window " + window + " " + std::to_string(at.first) + " " +
        std::to_string(at.second) + " click 1");
}

class PlayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SCOPELINE_NEED_DISPLAY();
    if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
  }
  testing::TempFolder save;
};

TEST_F(PlayWindow, TheMouseAcceptsTheConsentAndStartsTheGameThenSigtermKeepsTheSave) {
  PlayProcess game(save.path());
  ASSERT_TRUE(game.WaitFor("scene GameTitle")) << game.output();
  const std::string window = FindWindow();
  ASSERT_FALSE(window.empty()) << "no window named Scopeline";
  const auto geometry = Shell("xdotool getwindowgeometry " + window);
  EXPECT_NE(geometry.find("1280x720"), std::string::npos) << geometry;

  Click(window, ButtonInWindow("GameTitle", "btn_Accept"));
  Click(window, ButtonInWindow("GameTitle", "loadSplashScreen"));
  EXPECT_TRUE(game.WaitFor("scene splashScene")) << "the click did not start the game\n"
                                                     << game.output();
  kill(game.pid(), SIGTERM);
  EXPECT_EQ(game.Wait(), 0) << "SIGTERM did not end the game cleanly";
  EXPECT_EQ(StoredKey(save.path(), "accept"), "store accept int 1");
}

TEST_F(PlayWindow, ClosingTheWindowOrSigtermRightAfterAWriteLosesNothing) {
  struct Ending {
    const char* how;
    std::function<void(PlayProcess&, const std::string& window)> end;
  };
  const Ending endings[] = {
      {"the window's close", [](PlayProcess&, const std::string& w) { test::SendClose(w); }},
      {"SIGTERM", [](PlayProcess& p, const std::string&) { kill(p.pid(), SIGTERM); }},
  };
  for (const Ending& ending : endings) {
    testing::TempFolder fresh;
    PlayProcess game(fresh.path());
    ASSERT_TRUE(game.WaitFor("scene GameTitle")) << game.output();
    const std::string window = FindWindow();
    ASSERT_FALSE(window.empty());
    // The click writes the key in the frame that delivers its lift, and that frame commits it;
    // the end follows as soon as the write is there (how soon the game takes the click depends
    // on how busy the machine is).
    Click(window, ButtonInWindow("GameTitle", "btn_Accept"));
    ASSERT_TRUE(WaitForCommitted(fresh.path(), "accept", "1"))
        << "the click was not taken\n" << game.output();
    ending.end(game, window);
    EXPECT_EQ(game.Wait(), 0) << ending.how << " did not end the game cleanly";
    EXPECT_EQ(StoredKey(fresh.path(), "accept"), "store accept int 1") << ending.how;
  }
}

// The seven-day chain's reward pop-up takes the mouse before the day cards under it: its OK closes
// it, and then the chain's own close button and the menu's Play answer.
TEST_F(PlayWindow, TheChainsRewardPopUpClosesOnAClickOfItsOk) {
  PlayProcess game(save.path());
  ASSERT_TRUE(game.WaitFor("scene GameTitle")) << game.output();
  const std::string window = FindWindow();
  ASSERT_FALSE(window.empty()) << "no window named Scopeline";
  Click(window, ButtonInWindow("GameTitle", "btn_Accept"));
  Click(window, ButtonInWindow("GameTitle", "loadSplashScreen"));
  // The menu greets a new run with the chain, day 1 ready.
  ASSERT_TRUE(game.WaitFor("scene MainMenu")) << game.output();
  const auto day1 = PathInWindow("MainMenu", "DailyRewardPanelsDay1");
  for (int i = 0; i < 100 && CommittedValue(save.path(), "NewValueDay1") != "1"; ++i) {
    Click(window, day1);
    WaitForCommitted(save.path(), "NewValueDay1", "1", 1.0);
  }
  ASSERT_EQ(CommittedValue(save.path(), "NewValueDay1"), "1") << "day 1 was not claimed";
  Click(window,
        PathInWindow("MainMenu", "DaiyBonusMultiplePanel/DailyBonusPopupDay1/Frame/PopupOff"));
  Click(window, PathInWindow("MainMenu", "DaiyBonusMultiplePanel/Frame/BacktoMainMenuPan"));
  Click(window, PathInWindow("MainMenu", "MainmenuPanel/btn_Play"));
  EXPECT_TRUE(game.WaitFor("scene LevelSelection"))
      << "the pop-up's OK did not close it\n" << game.output();
}

}  // namespace
}  // namespace scopeline
