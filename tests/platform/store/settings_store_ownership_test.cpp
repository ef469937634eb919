// Saves that are intact but not the store's to write: held by another program, read-only, or
// replaced by something that is not a file; and a write-ahead log damaged after a kill. None of
// them is ever set aside as damage when it is intact, and no stored value is lost.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/store/settings_store.h"
#include "store_test_util.h"
#include "support/exec_game.h"

extern char** environ;

namespace scopeline {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::NamesStartingWith;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// A save of a few values, closed cleanly and opened once more, so its last good copy holds them.
void MakeSave(const fs::path& folder) {
  LogCapture quiet;
  {
    auto store = SettingsStore::Open(folder, quiet.Sink());
    store->SetInt("score", 2500);
    store->SetInt("levelUnlock", 9);
    store->SetString("LastChestOpen", "638000000000000000");
  }
  SettingsStore::Open(folder, quiet.Sink()).reset();
  ASSERT_TRUE(quiet.lines().empty()) << quiet.Joined();
}

void ExpectProgress(const SettingsStore& store) {
  EXPECT_EQ(store.GetInt("score"), 2500);
  EXPECT_EQ(store.GetInt("levelUnlock"), 9);
  EXPECT_EQ(store.GetString("LastChestOpen"), "638000000000000000");
}

// The damaged copies kept, without the -wal/-shm files kept beside them.
std::vector<std::string> Asides(const fs::path& folder) {
  std::vector<std::string> names;
  for (std::string& name : NamesStartingWith(folder, "settings.db.damaged-")) {
    if (!name.ends_with("-wal") && !name.ends_with("-shm")) names.push_back(std::move(name));
  }
  return names;
}

TEST(Ownership, AFileLockedByAnotherProgramIsNeverDamage) {
  TempFolder folder;
  MakeSave(folder.path());
  const std::string before = ReadFile(folder / "settings.db");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((folder / "settings.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  {
    LogCapture log;
    auto store = SettingsStore::Open(folder.path(), log.Sink());
    ASSERT_EQ(log.lines().size(), 1u) << log.Joined();
    EXPECT_TRUE(log.lines()[0].starts_with("save: settings.db is in use by another program"))
        << log.Joined();
    EXPECT_EQ(log.lines()[0].find("damaged"), std::string::npos) << log.Joined();
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(Asides(folder.path()).empty());
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(ReadFile(folder / "settings.db") == before);
  LogCapture log;
  auto store = SettingsStore::Open(folder.path(), log.Sink());
  EXPECT_TRUE(log.lines().empty()) << log.Joined();
  ExpectProgress(*store);
}

// Something that is not a regular file where a save file should be: it is set aside like a
// damaged file (a read would hang on a FIFO) and the last good copy comes back.
TEST(Ownership, ASaveThatIsNotARegularFileIsSetAsideWithoutHanging) {
  struct Case {
    const char* name;
    const char* file;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"fifo", "settings.db", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"folder", "settings.db", [](const fs::path& p) { fs::create_directory(p); }},
      {"socket", "settings.db",
       [](const fs::path& p) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
         ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(fd);
       }},
      {"fifo log", "settings.db-wal",
       [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    MakeSave(folder.path());
    const fs::path target = folder / c.file;
    if (std::string(c.file) == "settings.db") fs::remove(target);
    c.make(target);
    LogCapture log;
    auto store = SettingsStore::Open(folder.path(), log.Sink());
    ASSERT_EQ(log.lines().size(), 1u) << log.Joined();
    EXPECT_TRUE(log.lines()[0].starts_with("save: settings.db is damaged (")) << log.Joined();
    EXPECT_NE(log.lines()[0].find("not a regular file"), std::string::npos) << log.Joined();
    EXPECT_NE(log.lines()[0].find("restored the last good copy"), std::string::npos)
        << log.Joined();
    EXPECT_TRUE(store->IsPersistent());
    ExpectProgress(*store);
    EXPECT_EQ(Asides(folder.path()).size(), 1u);
  }
}

// Runs `check` in a child process that cannot write where root could, and returns its exit
// status (0 when every check held; the child prints what did not).
int AsUnprivileged(const fs::path& folder, const std::function<bool()>& check) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0) {
      // nobody: no right to write a file or folder owned by root with mode 0755 or 0644.
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    }
    (void)folder;
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool ReadsTheProgressInMemory(const fs::path& folder, std::string_view line) {
  LogCapture log;
  auto store = SettingsStore::Open(folder, log.Sink());
  bool ok = log.lines().size() == 1 && log.lines()[0].starts_with(line) &&
            log.lines()[0].find("read the saved progress") != std::string::npos &&
            log.lines()[0].find("damaged") == std::string::npos && !store->IsPersistent() &&
            store->GetInt("score") == 2500 && store->GetInt("levelUnlock") == 9 &&
            store->GetString("LastChestOpen") == "638000000000000000";
  store->SetInt("score", 1);
  store->CommitFrame();
  store->Flush();
  ok = ok && store->GetInt("score") == 1;
  if (!ok) std::fprintf(stderr, "log: %s\n", log.Joined().c_str());
  return ok;
}

TEST(Ownership, AnIntactSaveThatCannotBeWrittenIsReadAndPlayedInMemory) {
  TempFolder root;
  fs::permissions(root.path(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  {
    SCOPED_TRACE("a read-only settings.db in a folder that can be written");
    const fs::path folder = root / "file";
    MakeSave(folder);
    const std::string before = ReadFile(folder / "settings.db");
    fs::permissions(folder / "settings.db",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder is the unprivileged player's; the file stays read-only to them.
    if (geteuid() == 0) {
      ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(AsUnprivileged(folder,
                             [&] {
                               return ReadsTheProgressInMemory(
                                   folder, "save: settings.db cannot be written");
                             }),
              0);
    EXPECT_TRUE(ReadFile(folder / "settings.db") == before);
    EXPECT_TRUE(Asides(folder).empty());
  }
  {
    SCOPED_TRACE("a folder that cannot be written");
    const fs::path folder = root / "folder";
    MakeSave(folder);
    const std::string before = ReadFile(folder / "settings.db");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    fs::permissions(folder / "settings.db",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(AsUnprivileged(folder,
                             [&] {
                               return ReadsTheProgressInMemory(
                                   folder, "save: cannot write to the save folder");
                             }),
              0);
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_TRUE(ReadFile(folder / "settings.db") == before);
    EXPECT_TRUE(Asides(folder).empty());
  }
}

// The player's saves are theirs alone, whatever the process's umask.
TEST(Ownership, TheSaveFolderAndTheStoresFilesArePrivate) {
  TempFolder root;
  const mode_t old = umask(0);
  const fs::path folder = root / "made" / "here";
  {
    LogCapture log;
    auto store = SettingsStore::Open(folder, log.Sink());
    EXPECT_TRUE(log.lines().empty()) << log.Joined();
    store->SetInt("score", 1);
    store->CommitFrame();
    auto mode = [](const fs::path& p) {
      struct stat st {};
      EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
      return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(root / "made"), 0700u);
    EXPECT_EQ(mode(folder), 0700u);
    for (const char* name :
         {"settings.db", "settings.db-wal", "settings.db-shm", "settings.db.lastgood"}) {
      EXPECT_EQ(mode(folder / name), 0600u) << name;
    }
  }
  umask(old);
}

// ---- a damaged log after a kill ----

// The writer, told to stop after `frames` frames and wait to be killed.
pid_t SpawnWriter(const fs::path& folder, int frames, int& out) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<std::string> command =
      testing::CommandFor(SCOPELINE_STORE_KILL_WRITER, {folder.string(), std::to_string(frames)});
  std::vector<char*> argv = testing::ArgvOf(command);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  out = fds[0];
  return rc == 0 ? pid : -1;
}

// Lets the writer commit exactly `frames` frames, then kills it. The last frame it committed.
// The writer waits for the kill after its last frame, so what it wrote does not depend on how
// soon the kill comes (on a busy machine it could run on for many frames past a report).
int32_t KillAfter(const fs::path& folder, int frames) {
  int out = -1;
  const pid_t pid = SpawnWriter(folder, frames, out);
  if (pid < 0) return -1;
  int32_t last = -1;
  for (int seen = 0; seen < frames;) {
    int32_t n = 0;
    if (read(out, &n, sizeof n) != sizeof n) break;
    last = n;
    ++seen;
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(out);
  return last;
}

TEST(Ownership, ALogDamagedAfterAKillIsKeptAsideAndWhatCanBeTrustedGoesOn) {
  // Where the byte is changed: in the first frame's page, or in a frame half way through.
  for (const double at : {0.0, 0.5}) {
    SCOPED_TRACE("frame at " + std::to_string(at));
    TempFolder folder;
    MakeSave(folder.path());
    const int32_t last = KillAfter(folder.path(), 40);
    ASSERT_EQ(last, 40) << "the writer did not commit its 40 frames";
    const fs::path wal = folder / "settings.db-wal";
    std::string log = ReadFile(wal);
    const uint32_t pageSize = (uint32_t(uint8_t(log[8])) << 24) |
                              (uint32_t(uint8_t(log[9])) << 16) |
                              (uint32_t(uint8_t(log[10])) << 8) | uint32_t(uint8_t(log[11]));
    const size_t frames = (log.size() - 32) / (24 + pageSize);
    ASSERT_GE(frames, 4u) << "the writer's commits should still be in the log";
    const size_t frame = static_cast<size_t>(at * static_cast<double>(frames - 1));
    log[32 + frame * (24 + pageSize) + 24 + 100] ^= 0x5a;
    WriteFile(wal, log);
    const std::string database = ReadFile(folder / "settings.db");

    LogCapture lines;
    auto store = SettingsStore::Open(folder.path(), lines.Sink());
    ASSERT_EQ(lines.lines().size(), 1u) << lines.Joined();
    EXPECT_TRUE(lines.lines()[0].starts_with("save: the log of settings.db is damaged (frame " +
                                             std::to_string(frame + 1) + " of "))
        << lines.Joined();
    const auto asides = Asides(folder.path());
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_TRUE(ReadFile(folder / asides[0]) == database);
    EXPECT_TRUE(ReadFile(folder / (asides[0] + "-wal")) == log) << "the damaged log was changed";
    EXPECT_NE(lines.lines()[0].find("kept the file as " + (folder / asides[0]).string()),
              std::string::npos);
    // With the first frame broken, the file is taken as it was before the writer's run (the
    // writer also wipes the store now and then, so later frames hold only its own values);
    // otherwise the frames before the damage come back whole.
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->HasKey("frame"), frame > 0);
    if (!store->HasKey("frame")) {
      ExpectProgress(*store);
    } else {
      const int32_t n = store->GetInt("frame");
      EXPECT_LT(n, last);
      for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(store->GetInt("int." + std::to_string(i), -1), n * 10 + i);
    }
  }
}

}  // namespace
}  // namespace scopeline
