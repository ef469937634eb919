// The save folder's shared file helpers: writes that two processes can make at once, the one
// naming scheme for kept copies, files that are not files, and the folder's lock.

#include "platform/files/kept_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace scopeline::files {
namespace {

namespace fs = std::filesystem;
using testing::Names;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Two processes writing the same file over and over: every write succeeds, the file is always
// one whole version, and no scratch file is left behind.
TEST(KeptFiles, AtomicWritesOfTwoProcessesNeverClash) {
  TempFolder folder;
  const fs::path file = folder / "game_services.json";
  constexpr int kWrites = 300;
  auto text = [](int writer) { return std::string(50000, static_cast<char>('a' + writer)); };
  pid_t children[2];
  for (int writer = 0; writer < 2; ++writer) {
    children[writer] = fork();
    if (children[writer] == 0) {
      int failed = 0;
      for (int i = 0; i < kWrites; ++i) {
        std::string error;
        if (!WriteAtomically(file, text(writer), error)) ++failed;
      }
      _exit(failed == 0 ? 0 : 1);
    }
  }
  for (const pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
  }
  const std::string last = ReadFile(file);
  EXPECT_TRUE(last == text(0) || last == text(1)) << "the file mixes two writes";
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"game_services.json"});
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(KeptFiles, CopiesAreKeptUnderOneSchemeNeverOverAnEarlierOne) {
  TempFolder folder;
  const fs::path db = folder / "settings.db";
  // A copy an earlier version kept under its timestamped name, and one whose log alone takes
  // the first counted name: both stay as they are.
  WriteFile(folder / "settings.db.damaged-20261201-101010", "old copy");
  WriteFile(folder / "settings.db.damaged-1-wal", "a log kept by hand");
  WriteFile(db, "damaged");
  WriteFile(folder / "settings.db-wal", "its log");
  std::string error;
  const auto kept = KeepAside(db, error, "damaged", {"-wal", "-shm"});
  ASSERT_TRUE(kept) << error;
  EXPECT_EQ(*kept, folder / "settings.db.damaged-2");
  EXPECT_EQ(ReadFile(*kept), "damaged");
  EXPECT_EQ(ReadFile(folder / "settings.db.damaged-2-wal"), "its log");
  EXPECT_EQ(ReadFile(folder / "settings.db.damaged-1-wal"), "a log kept by hand");
  EXPECT_EQ(ReadFile(folder / "settings.db.damaged-20261201-101010"), "old copy");
  EXPECT_FALSE(Exists(db));
  EXPECT_FALSE(KeepAside(db, error)) << "nothing was left to move";
}

TEST(KeptFiles, WhatIsNotARegularFileIsNamedAndNeverRead) {
  TempFolder folder;
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  fs::create_directory(folder / "dir");
  WriteFile(folder / "file", "text");
  for (const char* name : {"pipe", "dir"}) {
    EXPECT_EQ(NotARegularFile(folder / name), "it is not a regular file") << name;
    std::string text;
    std::string why;
    EXPECT_FALSE(ReadAll(folder / name, text, why, kKeptFileLimit)) << name;  // never waits on the pipe
    EXPECT_EQ(why, "it is not a regular file");
  }
  EXPECT_FALSE(NotARegularFile(folder / "file"));
  EXPECT_FALSE(NotARegularFile(folder / "missing"));
}

// A file far larger than its kind ever is, is refused before it is read into memory.
TEST(KeptFiles, AFileLargerThanItsKindIsRefusedUnread) {
  TempFolder folder;
  const fs::path file = folder / "game_services.json";
  WriteFile(file, std::string(100, 'x'));
  std::string text;
  std::string why;
  EXPECT_TRUE(ReadAll(file, text, why, 100)) << why;
  EXPECT_EQ(text.size(), 100u);
  ASSERT_EQ(truncate(file.c_str(), off_t{3} << 30), 0);  // 3 GB, sparse
  text.clear();
  EXPECT_FALSE(ReadAll(file, text, why, kKeptFileLimit));
  EXPECT_EQ(why, "it holds 3 GB, more than such a file ever does (4 MB)");
  EXPECT_TRUE(text.empty());
}

// The bytes after a kept file's value make it damaged, whatever they are: the NULs a write
// cut short leaves, or anything else. White space is no more than layout.
TEST(KeptFiles, AKeptFileWithBytesAfterItsValueIsDamaged) {
  struct Case {
    std::string text;
    Verdict verdict;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"{\"version\":1}\n", Verdict::kGood, ""},
      {"{\"version\":1}  \r\n\t", Verdict::kGood, ""},
      {std::string("{\"version\":1}\0\0\0\0", 17), Verdict::kDamaged, "a NUL byte at byte 13"},
      {std::string("{\"version\":1}\0{\"version\":9}", 28), Verdict::kDamaged,
       "a NUL byte at byte 13"},
      {std::string(4096, '\0'), Verdict::kDamaged, "not valid JSON at byte 1"},
      {"{\"version\":1} {}", Verdict::kDamaged, "not valid JSON at byte 15"},
  };
  for (const Case& c : cases) {
    nlohmann::json doc;
    std::string why;
    EXPECT_EQ(OpenVersionedJson(c.text, 3, doc, why), c.verdict) << Excerpt(c.text);
    EXPECT_EQ(why, c.why) << Excerpt(c.text);
  }
}

TEST(KeptFiles, AFolderBelongsToOneProcessAtATime) {
  TempFolder folder;
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  if (child == 0) {
    FolderLock lock;
    std::string error;
    const bool held =
        FolderLock::Acquire(folder.path(), 0, lock, error) == FolderLock::Outcome::kAcquired;
    char c = held ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1 || read(release[0], &c, 1) != 1) _exit(2);
    _exit(held ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  FolderLock lock;
  std::string error;
  EXPECT_EQ(FolderLock::Acquire(folder.path(), 100, lock, error), FolderLock::Outcome::kInUse);
  EXPECT_FALSE(lock.held());
  // Once the other one lets go (here by ending), a short wait is enough.
  ASSERT_EQ(write(release[1], "x", 1), 1);
  EXPECT_EQ(FolderLock::Acquire(folder.path(), 2000, lock, error), FolderLock::Outcome::kAcquired)
      << error;
  EXPECT_TRUE(lock.held());
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A game in another process: takes the folder's lock, says what it got and holds the lock
// until released. Run by root, the games play as nobody, so that a file of root's is one
// they may not open and a folder without write permission is read-only to them.
class OtherGame {
 public:
  static constexpr uid_t kNobody = 65534;

  OtherGame(const fs::path& folder, int waitMs) {
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
      FolderLock lock;
      std::string line;
      const auto outcome = FolderLock::Acquire(folder, waitMs, lock, line);
      const std::string report = std::to_string(static_cast<int>(outcome)) + line;
      if (write(ready[1], report.data(), report.size()) < 0) _exit(2);
      close(ready[1]);
      char c;
      if (read(release[0], &c, 1) < 0) _exit(2);
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char chunk[512];
    ssize_t n;
    while ((n = read(ready[0], chunk, sizeof chunk)) > 0)
      report_.append(chunk, static_cast<size_t>(n));
    close(ready[0]);
  }
  ~OtherGame() { Release(); }

  // What Acquire gave, and the line it had for the log.
  FolderLock::Outcome outcome() const {
    return report_.empty() ? FolderLock::Outcome::kFailed
                           : static_cast<FolderLock::Outcome>(report_[0] - '0');
  }
  std::string line() const { return report_.empty() ? "" : report_.substr(1); }

  void Release() {
    if (pid_ <= 0) return;
    close(release_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  std::string report_;
};

// Whatever is in the lock file's place, the folder still belongs to one game at a time: what
// is in the way is kept aside and a new lock file made, or, in a folder nothing can be made
// in, the folder itself is locked. Nothing that was there is lost.
TEST(KeptFiles, ALockFileThatCannotBeUsedIsNeverTakenAsFree) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& save, const fs::path& outside)> make;
    const char* said;  // in the first game's log line
  };
  const std::vector<Case> cases = {
      {"a folder holding a file",
       [](const fs::path& save, const fs::path&) {
         fs::create_directory(save / ".lock");
         WriteFile(save / ".lock" / "inside", "kept");
       },
       "(it is a folder); kept it as "},
      {"a FIFO",
       [](const fs::path& save, const fs::path&) {
         ASSERT_EQ(mkfifo((save / ".lock").c_str(), 0600), 0);
         chmod((save / ".lock").c_str(), 0666);  // one the player could open
       },
       "(it is a FIFO); kept it as "},
      {"a dangling link",
       [](const fs::path& save, const fs::path& outside) {
         fs::create_symlink(outside / "missing", save / ".lock");
       },
       "(it is a link); kept it as "},
      {"a link to another file",
       [](const fs::path& save, const fs::path& outside) {
         WriteFile(outside / "target", "not ours");
         fs::create_symlink(outside / "target", save / ".lock");
       },
       "(it is a link); kept it as "},
      {"a file the player may not open",
       [](const fs::path& save, const fs::path&) {
         WriteFile(save / ".lock", "");
         ASSERT_EQ(chmod((save / ".lock").c_str(), 0), 0);
       },
       "(Permission denied); kept it as "},
      {"nothing, in a folder nothing can be made in",
       [](const fs::path& save, const fs::path&) { ASSERT_EQ(chmod(save.c_str(), 0500), 0); },
       "the folder itself is locked instead"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path save = folder / "save";
    fs::create_directory(save);
    chmod(folder.path().c_str(), 0755);  // the games of a root run play as nobody
    if (geteuid() == 0) {
      ASSERT_EQ(chown(save.c_str(), OtherGame::kNobody, OtherGame::kNobody), 0);
    }
    c.make(save, folder.path());

    auto first = std::make_unique<OtherGame>(save, 0);
    ASSERT_EQ(first->outcome(), FolderLock::Outcome::kAcquired) << first->line();
    EXPECT_NE(first->line().find(c.said), std::string::npos) << first->line();
    {
      OtherGame second(save, 100);
      EXPECT_EQ(second.outcome(), FolderLock::Outcome::kInUse) << second.line();
    }
    first.reset();  // once the first one ends, the folder is free again
    OtherGame third(save, 2000);
    EXPECT_EQ(third.outcome(), FolderLock::Outcome::kAcquired) << third.line();
    third.Release();

    chmod(save.c_str(), 0700);
    if (fs::exists(save / ".lock.unusable-1" / "inside")) {
      EXPECT_EQ(ReadFile(save / ".lock.unusable-1" / "inside"), "kept");
    }
    if (fs::exists(folder / "target")) {
      EXPECT_EQ(ReadFile(folder / "target"), "not ours");
    }
    if (std::string(c.said).find("kept it as") != std::string::npos) {
      EXPECT_TRUE(Exists(save / ".lock.unusable-1"));
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(save / ".lock")));
    }
  }
}

TEST(KeptFiles, AFolderCreatedForSavesIsPrivate) {
  TempFolder folder;
  const mode_t old = umask(0);
  std::string error;
  ASSERT_TRUE(CreatePrivateFolder(folder / "a" / "b", error)) << error;
  umask(old);
  for (const fs::path& made : {folder / "a", folder / "a" / "b"}) {
    struct stat st {};
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }
  WriteFile(folder / "plain", "x");
  EXPECT_FALSE(CreatePrivateFolder(folder / "plain", error));
}

}  // namespace
}  // namespace scopeline::files
