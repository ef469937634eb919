// The save folder's shared file helpers: writes that two processes can make at once, the one
// naming scheme for kept copies, files that are not files, and the folder's lock.

#include "platform/files/kept_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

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
    EXPECT_FALSE(ReadAll(folder / name, text, why)) << name;  // never waits on the pipe
    EXPECT_EQ(why, "it is not a regular file");
  }
  EXPECT_FALSE(NotARegularFile(folder / "file"));
  EXPECT_FALSE(NotARegularFile(folder / "missing"));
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
