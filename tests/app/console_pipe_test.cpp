// Another program drives the console line by line through a pipe: every answer must arrive
// before the next command is sent, so output is flushed after every command.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/exec_game.h"
#include "support/temp_folder.h"

namespace {

class Driven {
 public:
  explicit Driven(std::vector<std::string> args = {}) {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], STDIN_FILENO);
      dup2(fromChild[1], STDOUT_FILENO);
      close(toChild[1]);
      close(fromChild[0]);
      scopeline::testing::ExecGame(SCOPELINE_BINARY, "sim", args);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
  }
  ~Driven() {
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  void Send(const std::string& line) {
    const std::string l = line + "\n";
    ASSERT_EQ(write(in_, l.data(), l.size()), static_cast<ssize_t>(l.size()));
  }
  // The next line the console prints, waiting up to 10 s; empty if none came.
  std::string ReadLine() {
    while (buffer_.find('\n') == std::string::npos) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) return {};
      char chunk[256];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return {};
      buffer_.append(chunk, static_cast<size_t>(n));
    }
    const size_t end = buffer_.find('\n');
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    return line;
  }
  int Finish() {
    close(in_);
    in_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
};

TEST(ConsolePipeTest, EachAnswerArrivesBeforeTheNextCommand) {
  Driven sim;
  ASSERT_TRUE(sim.started());
  sim.Send("print timescale");
  EXPECT_EQ(sim.ReadLine(), "timescale 1");
  sim.Send("load LevelSelection");
  EXPECT_EQ(sim.ReadLine(), "scene LevelSelection");
  sim.Send("tap Level2");
  EXPECT_EQ(sim.ReadLine(), "refused Level2");
  sim.Send("tap Level1");
  sim.Send("print key level");
  EXPECT_EQ(sim.ReadLine(), "store level int 1");
  EXPECT_EQ(sim.Finish(), 0);
}

}  // namespace

namespace {

// A second game started on a save folder that a running game holds says so and stops: nothing
// is set aside and the running game's progress is all there afterwards. So too when the lock
// file is not one the games can use: the first takes the folder another way, never runs
// without a lock.
TEST(ConsolePipeTest, ASecondGameOnTheSameSaveFolderStopsAndLosesNothing) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    void (*make)(const fs::path& lock);
  };
  const Case cases[] = {
      {"a lock file", [](const fs::path&) {}},
      {"a FIFO at the lock", [](const fs::path& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); }},
      {"a folder at the lock",
       [](const fs::path& lock) {
         fs::create_directory(lock);
         scopeline::testing::WriteFile(lock / "inside", "kept");
       }},
      {"a dangling link at the lock",
       [](const fs::path& lock) { fs::create_symlink("nowhere", lock); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scopeline::testing::TempFolder folder;
    const std::string save = (folder / "save").string();
    fs::create_directory(save);
    c.make(fs::path(save) / ".lock");
    {
      Driven first({"--save", save});
      ASSERT_TRUE(first.started());
      first.Send("set int score 2500");
      first.Send("set int levelUnlock 9");
      first.Send("print key score");
      std::string line = first.ReadLine();
      // A lock file that had to be mended is told once, before anything else.
      if (line.starts_with("log Save folder ")) {
        EXPECT_NE(line.find("kept it as " + save + "/.lock.unusable-1 and made a new one"),
                  std::string::npos)
            << line;
        line = first.ReadLine();
      }
      ASSERT_EQ(line, "store score int 2500");

      // The second one, with a script of its own that would overwrite the coins.
      const std::string script = (folder / "second.sim").string();
      std::ofstream(script) << "set int score 1\n";
      const std::string err = (folder / "second.err").string();
      std::string binary;
      for (const std::string& word : scopeline::testing::CommandFor(SCOPELINE_BINARY, {}))
        binary += word + " ";
      const std::string command = binary + "sim --save '" + save +
                                  "' '" + script + "' 2>'" + err + "'";
      const int status = std::system(command.c_str());
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 3);
      EXPECT_EQ(scopeline::testing::ReadFile(err),
                "scopeline sim: save folder " + save + " is in use by another running game\n");

      first.Send("print key score");
      EXPECT_EQ(first.ReadLine(), "store score int 2500");
      EXPECT_EQ(first.Finish(), 0);
    }
    for (const auto& entry : fs::directory_iterator(save)) {
      EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos)
          << entry.path();
    }
    if (fs::is_directory(fs::path(save) / ".lock.unusable-1")) {
      EXPECT_EQ(scopeline::testing::ReadFile(fs::path(save) / ".lock.unusable-1" / "inside"),
                "kept");
    }
    // Once the first has ended, the folder is free and holds its progress.
    Driven again({"--save", save});
    again.Send("print key score");
    EXPECT_EQ(again.ReadLine(), "store score int 2500");
    again.Send("print key levelUnlock");
    EXPECT_EQ(again.ReadLine(), "store levelUnlock int 9");
    EXPECT_EQ(again.Finish(), 0);
  }
}

}  // namespace
