// Crash safety: a writer process is killed with SIGKILL at random moments, many times, and the
// store must reopen intact every time with at least every frame the writer saw committed.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "platform/store/settings_store.h"
#include "store_test_util.h"
#include "support/exec_game.h"

extern char** environ;

namespace scopeline {
namespace {

using testing::LogCapture;
using testing::ReadFile;
using testing::TempFolder;

// A running store_kill_writer and the frames it has reported as committed.
class Writer {
 public:
  Writer(const std::filesystem::path& folder, const std::filesystem::path& stderrFile) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe2: " << std::strerror(errno);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<std::string> command =
        testing::CommandFor(SCOPELINE_STORE_KILL_WRITER, {folder.string()});
    std::vector<char*> argv = testing::ArgvOf(command);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
    if (rc != 0) {
      ADD_FAILURE() << "posix_spawn " << argv[0] << ": " << std::strerror(rc);
      pid_ = -1;
    }
  }
  ~Writer() {
    if (pid_ > 0) KillAndReap();
    if (out_ >= 0) close(out_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Reads what has arrived, waiting up to `timeoutMs` for something. False at end of file.
  bool Drain(int timeoutMs) {
    pollfd fd{out_, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return true;
    char buffer[4096];
    const ssize_t got = read(out_, buffer, sizeof buffer);
    if (got <= 0) return false;
    pending_.append(buffer, static_cast<size_t>(got));
    while (pending_.size() >= sizeof(int32_t)) {
      std::memcpy(&last_, pending_.data(), sizeof last_);
      pending_.erase(0, sizeof last_);
      ++reported_;
    }
    return true;
  }

  // SIGKILL, reap, then collect every report the writer made before it died.
  int KillAndReap() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    while (Drain(1000)) {
    }
    return status;
  }

  int32_t last() const { return last_; }
  int reported() const { return reported_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
  int32_t last_ = -1;
  int reported_ = 0;
};

TEST(CrashSafety, EveryCommittedFrameSurvivesSigkill) {
  constexpr int kRounds = 50;
  constexpr uint32_t kSeed = 20261223;
  TempFolder folder;
  const auto saves = folder / "saves";
  const auto writerLog = folder / "writer.log";
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> delayUs(0, 30'000);

  int32_t stored = -1;  // the frame the store held after the previous round
  int roundsWithFrames = 0;
  long framesReported = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(kSeed));
    // Even rounds count the delay from the spawn (so some kills land before the first frame or
    // while the store opens); odd rounds from the first committed frame.
    const bool fromFirstFrame = round % 2 == 1;
    const int delay = round == 0 ? 0 : delayUs(random);
    Writer writer(saves, writerLog);
    if (fromFirstFrame) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (writer.reported() == 0 && std::chrono::steady_clock::now() < deadline) {
        if (!writer.Drain(10)) break;
      }
      ASSERT_GT(writer.reported(), 0) << "the writer committed no frame";
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(delay);
    while (std::chrono::steady_clock::now() < until) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (!writer.Drain(static_cast<int>(left.count()))) break;
    }
    const int status = writer.KillAndReap();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself, status " << status << ": " << ReadFile(writerLog);
    if (writer.reported() > 0) ++roundsWithFrames;
    framesReported += writer.reported();

    LogCapture log;
    auto store = SettingsStore::Open(saves, log.Sink());
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_TRUE(log.lines().empty()) << log.Joined();
    if (!store->HasKey("frame")) {
      EXPECT_EQ(stored, -1) << "committed frames were lost";
      EXPECT_EQ(writer.last(), -1) << "frame " << writer.last() << " was reported but is gone";
      EXPECT_TRUE(store->Entries().empty());
      continue;
    }
    const int32_t n = store->GetInt("frame");
    EXPECT_GE(n, writer.last()) << "a frame reported as committed was lost";
    EXPECT_GE(n, stored) << "the store went back to an older frame";
    for (int32_t i = 0; i < 10; ++i) {
      EXPECT_EQ(store->GetInt("int." + std::to_string(i), -1), n * 10 + i) << "frame " << n;
    }
    EXPECT_EQ(store->GetFloat("float", -1.0f), static_cast<float>(n) * 0.25f) << "frame " << n;
    EXPECT_EQ(store->GetString("string"), "frame " + std::to_string(n));
    EXPECT_EQ(store->Entries().size(), 13u) << "frame " << n;
    stored = n;
  }
  EXPECT_EQ(ReadFile(writerLog), "") << "the writer logged something on open";
  EXPECT_GE(roundsWithFrames, kRounds / 2);
  std::printf("crash test: %d rounds, %d with committed frames, %ld frames, last frame %d\n",
              kRounds, roundsWithFrames, framesReported, stored);
}

}  // namespace
}  // namespace scopeline
