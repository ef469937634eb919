// A damaged, empty, missing, foreign or newer save: the game always gets a working store, the
// damaged file stays on disk under a new name, and one log line says what happened.

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <tuple>

#include "platform/store/settings_store.h"
#include "store_test_util.h"

namespace scopeline {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::NamesStartingWith;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Three entries per number make 900 rows. The texts alone take 30,000 bytes, so the save spans
// many pages and damage behind the first page hits real data.
constexpr int kKeys = 300;

// Every value follows from its index, so ExpectFilled can work it out again without a stored list;
// the two must change together. For i = 4 they are 28, 2.0 and a hundred times 'e'.
void Fill(SettingsStore& store) {
  for (int i = 0; i < kKeys; ++i) {
    const std::string n = std::to_string(i);
    store.SetInt("int." + n, i * 7);
    store.SetFloat("float." + n, static_cast<float>(i) * 0.5f);
    store.SetString("text." + n, std::string(100, static_cast<char>('a' + i % 26)));
  }
}

void ExpectFilled(const SettingsStore& store) {
  // The exact count also rejects extra keys. A failed ASSERT leaves only this helper, and the
  // calling test runs on.
  ASSERT_EQ(store.Entries().size(), 3u * kKeys);
  for (int i = 0; i < kKeys; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(store.GetInt("int." + n), i * 7);
    EXPECT_EQ(store.GetFloat("float." + n), static_cast<float>(i) * 0.5f);
    EXPECT_EQ(store.GetString("text." + n), std::string(100, static_cast<char>('a' + i % 26)));
  }
}

// The same size and seed give the same bytes again, so a test can rebuild the expected content
// instead of keeping a copy.
std::string Garbage(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(random());
  return bytes;
}

// Changes the file behind the store's back, so no store may be open on it. A missing file is
// created, which the foreign database test relies on. Closing the only connection also moves the
// edit from the log into the file itself.
void Sql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
            SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
  // The message is allocated by SQLite and must go back through sqlite3_free, which accepts null
  // when there was no error.
  sqlite3_free(error);
  sqlite3_close(db);
}

class Damage : public ::testing::Test {
 protected:
  fs::path File() const { return folder_ / "settings.db"; }
  fs::path LastGood() const { return folder_ / "settings.db.lastgood"; }
  std::unique_ptr<SettingsStore> Open() { return SettingsStore::Open(folder_.path(), log_.Sink()); }

  // Two sessions: the first writes the values, the second opens them cleanly, so the last good
  // copy holds them too. Both close cleanly, leaving one self-contained settings.db.
  void MakeSave() {
    // Uses a capture of its own, so log_ holds only what the test itself provokes and the line
    // counts stay right.
    LogCapture quiet;
    {
      auto store = SettingsStore::Open(folder_.path(), quiet.Sink());
      Fill(*store);
    }
    SettingsStore::Open(folder_.path(), quiet.Sink()).reset();
    ASSERT_TRUE(quiet.lines().empty()) << quiet.Joined();
    // With a log left over, SQLite could read newer pages from it, and the damage done to
    // settings.db later would not be all that the store sees.
    ASSERT_FALSE(fs::exists(folder_ / "settings.db-wal"));
    // More than eight pages make sure that halving the file or overwriting everything after page
    // one destroys stored rows.
    ASSERT_GT(fs::file_size(File()), 8u * 4096u);
  }

  // The single line logged so far, which must name `aside`.
  void ExpectOneDamageLine(const fs::path& aside, std::string_view outcome) {
    ASSERT_EQ(log_.lines().size(), 1u) << log_.Joined();
    const std::string& line = log_.lines()[0];
    EXPECT_TRUE(line.starts_with("save: settings.db is damaged (")) << line;
    EXPECT_NE(line.find("kept it as " + aside.string()), std::string::npos) << line;
    EXPECT_NE(line.find(outcome), std::string::npos) << line;
  }

  // The damaged copies kept so far, without the -wal/-shm files kept beside them.
  std::vector<std::string> Asides(std::string_view prefix = "settings.db.damaged-") {
    // The default prefix does not match copies of the last good file, which start with
    // settings.db.lastgood.damaged- and are asked for separately.
    std::vector<std::string> names;
    for (std::string& name : NamesStartingWith(folder_.path(), prefix)) {
      if (!name.ends_with("-wal") && !name.ends_with("-shm")) names.push_back(std::move(name));
    }
    return names;
  }
  fs::path OnlyAside() {
    const auto names = Asides();
    // An ASSERT cannot be used in a function that returns a value, so a wrong count is recorded
    // here and the test goes on with the first name, or with an empty path if there is none.
    EXPECT_EQ(names.size(), 1u);
    return names.empty() ? fs::path() : folder_ / names[0];
  }

  TempFolder folder_;
  LogCapture log_;
};

// The name becomes part of the test's name, so it may hold only letters and digits.
struct DamageKind {
  const char* name;
  std::function<void(const fs::path&)> apply;
};

// Tests pick an entry by its index. The Range(0, 4) below excludes its end and has to grow when a
// kind is added. A file of 7 bytes is shorter than SQLite's 100-byte header, so not even that can
// be read.
const DamageKind kDamageKinds[] = {
    {"TruncatedToHalf",
     [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
    {"TruncatedToAFewBytes", [](const fs::path& file) { fs::resize_file(file, 7); }},
    {"Garbage", [](const fs::path& file) { WriteFile(file, Garbage(static_cast<size_t>(fs::file_size(file)), 99)); }},
    {"GarbageAfterTheHeader",
     [](const fs::path& file) {
       std::string bytes = ReadFile(file);
       // The first page stays as it was, so the header looks valid and the damage shows only when
       // later pages are read. The file must be longer than 4096 bytes or the subtraction would
       // wrap around; MakeSave checks that.
       const std::string noise = Garbage(bytes.size() - 4096, 7);
       bytes.replace(4096, noise.size(), noise);
       WriteFile(file, bytes);
     }},
};

// Damage already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class DamageKinds : public Damage, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

// Four kinds, each with and without a last good copy, give eight tests with names such as
// GarbageWithLastGood.
INSTANTIATE_TEST_SUITE_P(Save, DamageKinds,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Bool()),
                         [](const auto& param) {
                           return std::string(kDamageKinds[std::get<0>(param.param)].name) +
                                  (std::get<1>(param.param) ? "WithLastGood" : "WithoutLastGood");
                         });

TEST_P(DamageKinds, FallsBackAndKeepsTheDamagedFile) {
  const auto& [kind, withLastGood] = GetParam();
  MakeSave();
  if (!withLastGood) fs::remove(LastGood());
  kDamageKinds[kind].apply(File());
  // Read before Open, which moves the file away and puts another in its place.
  const std::string damaged = ReadFile(File());

  {
    auto store = Open();
    ASSERT_TRUE(store->IsPersistent());
    const fs::path aside = OnlyAside();
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole binary files, as EXPECT_EQ
    // would.
    EXPECT_TRUE(ReadFile(aside) == damaged) << "the damaged file was changed";
    if (withLastGood) {
      ExpectOneDamageLine(aside, "and restored the last good copy");
      ExpectFilled(*store);
    } else {
      ExpectOneDamageLine(aside, "and started with empty settings");
      EXPECT_TRUE(store->Entries().empty());
    }
    // Goes into the replacement file and is looked for after reopening, to show that the new save
    // really takes writes.
    store->SetInt("after", 1);
  }
  // The replacement is a healthy save.
  LogCapture quiet;
  auto store = SettingsStore::Open(folder_.path(), quiet.Sink());
  EXPECT_TRUE(quiet.lines().empty()) << quiet.Joined();
  EXPECT_EQ(store->GetInt("after"), 1);
  // The second session must leave the kept copy alone and must not make another.
  EXPECT_TRUE(ReadFile(OnlyAside()) == damaged);
}

// Each round spoils the file that the round before has restored. The rounds follow each other
// quickly, so the copies need names that stay distinct even then.
TEST_F(Damage, DamageAgainNeverOverwritesAnEarlierCopy) {
  MakeSave();
  std::vector<std::string> damaged;
  for (uint32_t time = 0; time < 3; ++time) {
    WriteFile(File(), Garbage(5000, time));
    damaged.push_back(ReadFile(File()));
    Open().reset();
  }
  ASSERT_EQ(log_.lines().size(), 3u) << log_.Joined();
  ASSERT_EQ(Asides().size(), 3u);
  // Each line names its own copy, and each copy still holds what it held.
  for (size_t i = 0; i < 3; ++i) {
    const std::string& line = log_.lines()[i];
    // The text searched for is 11 characters long, so adding 11 lands on the first character of
    // the path, which runs up to the next " and ".
    const auto at = line.find("kept it as ") + 11;
    const fs::path aside = line.substr(at, line.find(" and ", at) - at);
    EXPECT_TRUE(ReadFile(aside) == damaged[i]) << aside;
  }
}

// SQLite finds a log by the database's name. Left behind, the old one would sit beside the new
// settings.db it does not belong to, so it has to move with the damaged file.
TEST_F(Damage, DamagedFileIsKeptWithItsLog) {
  WriteFile(File(), Garbage(8192, 1));
  WriteFile(folder_ / "settings.db-wal", Garbage(4096, 2));
  WriteFile(folder_ / "settings.db-shm", Garbage(32768, 3));
  auto store = Open();
  const fs::path aside = OnlyAside();
  ExpectOneDamageLine(aside, "started with empty settings");
  EXPECT_TRUE(ReadFile(aside) == Garbage(8192, 1));
  EXPECT_TRUE(ReadFile(fs::path(aside.string() + "-wal")) == Garbage(4096, 2));
  EXPECT_TRUE(fs::exists(aside.string() + "-shm"));  // SQLite's index of the log, moved along
  EXPECT_TRUE(store->Entries().empty());
}

// To SQLite a file of zero bytes is a valid new database, so opening it raises no error. The last
// good copy is the sign that a save existed, and it must be restored instead of starting empty.
TEST_F(Damage, EmptyFileWithALastGoodCopyIsDamaged) {
  MakeSave();
  fs::resize_file(File(), 0);
  auto store = Open();
  ExpectOneDamageLine(OnlyAside(), "(the file is empty)");
  EXPECT_EQ(fs::file_size(OnlyAside()), 0u);
  ExpectFilled(*store);
}

// With neither a copy nor a log there is no sign of an earlier save, so nothing is logged or set
// aside and the file is used as it is.
TEST_F(Damage, EmptyFileWithoutACopyIsAFreshStore) {
  WriteFile(File(), "");
  auto store = Open();
  EXPECT_TRUE(log_.lines().empty()) << log_.Joined();
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_TRUE(store->Entries().empty());
  EXPECT_TRUE(Asides().empty());
  store->SetString("k", "v");
  store.reset();
  EXPECT_EQ(Open()->GetString("k"), "v");
}

TEST_F(Damage, AFirstOpenCutShortIsAFreshStore) {
  // Killed while the first open created the schema: an empty file and its rollback journal.
  WriteFile(File(), "");
  // A journal that starts with zeros has no valid header, so there is nothing to roll back. Unlike
  // a write-ahead log, it does not make the empty file count as damaged.
  WriteFile(folder_ / "settings.db-journal", std::string(512, '\0'));
  auto store = Open();
  EXPECT_TRUE(log_.lines().empty()) << log_.Joined();
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_TRUE(store->Entries().empty());
}

// A write-ahead log shows that the database had content, so here the empty file is damage even
// without a last good copy.
TEST_F(Damage, AnEmptyFileBesideAWriteAheadLogIsDamaged) {
  WriteFile(File(), "");
  WriteFile(folder_ / "settings.db-wal", Garbage(4096, 4));
  auto store = Open();
  const fs::path aside = OnlyAside();
  ExpectOneDamageLine(aside, "started with empty settings");
  EXPECT_TRUE(ReadFile(aside.string() + "-wal") == Garbage(4096, 4));
}

// Nothing is left to set aside, so the line differs from the one for damage and names no kept
// file.
TEST_F(Damage, MissingFileIsRestoredFromTheLastGoodCopy) {
  MakeSave();
  fs::remove(File());
  auto store = Open();
  ASSERT_EQ(log_.lines().size(), 1u) << log_.Joined();
  EXPECT_EQ(log_.lines()[0], "save: settings.db is missing; restored the last good copy");
  ExpectFilled(*store);
}

// A hand edit that spoils one value (3.4e38 is no float) costs that value alone: it reads as its
// default, one line names it, and the progress made since the last good copy stays.
TEST_F(Damage, AValueTheGameCannotReadIsItsDefaultAndTheRestOfTheSaveIsKept) {
  MakeSave();
  {
    // Progress made after the last good copy was taken.
    LogCapture quiet;
    // The temporary store closes at the end of this statement, and that commits the value. The
    // last good copy does not have it, so falling back to the copy would show as lost coins.
    SettingsStore::Open(folder_.path(), quiet.Sink())->SetInt("coins", 12345);
  }
  Sql(File(), "UPDATE settings SET value = 3.4e38 WHERE key = 'float.4'");
  {
    auto store = Open();
    ASSERT_EQ(log_.lines().size(), 1u) << log_.Joined();
    EXPECT_EQ(log_.lines()[0],
              "save: settings.db holds a value this game cannot read (key \"float.4\" (kind 2, "
              "real value)); it reads as the default and the rest of the save is kept");
    EXPECT_TRUE(Asides().empty());
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("coins"), 12345) << "the progress since the last good copy was lost";
    EXPECT_FALSE(store->HasKey("float.4"));
    EXPECT_EQ(store->GetFloat("float.4", 7.0f), 7.0f);
    EXPECT_EQ(store->GetFloat("float.5"), 2.5f);
    EXPECT_EQ(store->Entries().size(), 3u * kKeys);  // all others, and the coins
    // Writing the key again mends the file.
    store->SetFloat("float.4", 2.0f);
  }
  LogCapture again;
  auto store = SettingsStore::Open(folder_.path(), again.Sink());
  EXPECT_TRUE(again.lines().empty()) << again.Joined();
  EXPECT_EQ(store->GetFloat("float.4"), 2.0f);
  EXPECT_EQ(store->GetInt("coins"), 12345);
}

// Every kind of spoiled value, several at once: still one line, naming them.
TEST_F(Damage, SeveralUnreadableValuesAreNamedInOneLine) {
  MakeSave();
  // Kind 9 is none of 1, 2 and 3, and 5000000000 is above the int32 limit of 2147483647. The
  // subtle one is 0.1: SQLite keeps it as a double, and the nearest float is a slightly different
  // number, so no float written by the game could have produced it. The others have a type that
  // does not fit, or exceed the float range.
  const struct {
    const char* key;
    const char* sql;
  } edits[] = {
      {"int.3", "UPDATE settings SET kind = 9 WHERE key = 'int.3'"},
      {"int.4", "UPDATE settings SET value = 'text' WHERE key = 'int.4'"},
      {"float.4", "UPDATE settings SET value = 1e300 WHERE key = 'float.4'"},
      {"float.6", "UPDATE settings SET value = 0.1 WHERE key = 'float.6'"},
      {"int.5", "UPDATE settings SET value = 5000000000 WHERE key = 'int.5'"},
      {"text.5", "UPDATE settings SET value = x'00' WHERE key = 'text.5'"},
      {"int.7", "UPDATE settings SET kind = 'one' WHERE key = 'int.7'"},
  };
  for (const auto& edit : edits)
    Sql(File(), edit.sql);
  auto store = Open();
  ASSERT_EQ(log_.lines().size(), 1u) << log_.Joined();
  const std::string& line = log_.lines()[0];
  EXPECT_TRUE(line.starts_with("save: settings.db holds 7 values this game cannot read (")) << line;
  // The line names five of the seven values and counts the other two, so it stays short however
  // many are spoiled.
  EXPECT_NE(line.find(" and 2 more); they read as the default"), std::string::npos) << line;
  EXPECT_TRUE(Asides().empty());
  // 900 entries less the seven spoiled ones leave 893.
  EXPECT_EQ(store->Entries().size(), 3u * kKeys - std::size(edits));
  for (const auto& edit : edits)
    EXPECT_FALSE(store->HasKey(edit.key)) << edit.key;
  // Neighbours of the spoiled rows keep their values: 6 * 7 is 42, and 'a' + 6 is 'g'.
  EXPECT_EQ(store->GetInt("int.6"), 42);
  EXPECT_EQ(store->GetString("text.6"), std::string(100, 'g'));
}

// A row that is not even keyed by text is no value the game wrote: the file is damaged.
TEST_F(Damage, ARowWithoutATextKeyIsDamage) {
  MakeSave();
  // The key is a blob. One such row costs the whole file, unlike an unreadable value, which costs
  // only itself.
  Sql(File(), "INSERT INTO settings(key, kind, value) VALUES(x'01', 1, 1)");
  auto store = Open();
  ExpectOneDamageLine(OnlyAside(), "and restored the last good copy");
  EXPECT_NE(log_.lines()[0].find("a key is not text"), std::string::npos) << log_.Joined();
  ExpectFilled(*store);
}

TEST_F(Damage, AForeignDatabaseIsDamage) {
  // The version number is the one the store itself writes, so checking that alone would accept
  // this file; only the table layout gives it away.
  Sql(File(), "CREATE TABLE scores(player TEXT, points INTEGER); PRAGMA user_version = 1;");
  auto store = Open();
  ExpectOneDamageLine(OnlyAside(), "started with empty settings");
  EXPECT_NE(log_.lines()[0].find("laid out wrongly"), std::string::npos) << log_.Joined();
  EXPECT_TRUE(store->IsPersistent());
}

// Both files are kept, each under its own prefix, and the single line covers both. The store still
// ends up on disk with a new file, not in memory.
TEST_F(Damage, ADamagedLastGoodCopyIsKeptAsideToo) {
  MakeSave();
  WriteFile(File(), Garbage(4096, 5));
  WriteFile(LastGood(), Garbage(4096, 6));
  auto store = Open();
  ExpectOneDamageLine(OnlyAside(),
                      "started with empty settings: the last good copy is damaged too");
  const auto copies = Asides("settings.db.lastgood.damaged-");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(ReadFile(folder_ / copies[0]) == Garbage(4096, 6));
  EXPECT_TRUE(store->Entries().empty());
  EXPECT_TRUE(store->IsPersistent());
}

TEST_F(Damage, ALeftoverScratchCopyIsNoDamage) {
  MakeSave();
  // The scratch name must never be taken for the last good copy: the garbage in it is ignored, and
  // opening clears it away.
  WriteFile(folder_ / "settings.db.lastgood.tmp", Garbage(1000, 8));
  auto store = Open();
  EXPECT_TRUE(log_.lines().empty()) << log_.Joined();
  ExpectFilled(*store);
  EXPECT_FALSE(fs::exists(folder_ / "settings.db.lastgood.tmp"));
}

TEST_F(Damage, ASaveFromANewerVersionIsLeftUntouched) {
  MakeSave();
  Sql(File(), "PRAGMA user_version = 2");
  // Both snapshots are taken after the version edit, so any later difference comes from the store.
  const std::string save = ReadFile(File());
  const std::string lastGood = ReadFile(LastGood());
  {
    auto store = Open();
    ASSERT_EQ(log_.lines().size(), 1u) << log_.Joined();
    EXPECT_NE(log_.lines()[0].find("written by a newer version of the game (schema 2"),
              std::string::npos)
        << log_.Joined();
    EXPECT_FALSE(store->IsPersistent());
    // The values of the newer save can be read, but changes live in memory for this session only.
    ExpectFilled(*store);
    store->SetInt("int.1", -1);
    store->CommitFrame();
    store->Flush();
    EXPECT_EQ(store->GetInt("int.1"), -1);
  }
  // Compared after the store is destroyed, so a write made while closing would be noticed too.
  EXPECT_TRUE(ReadFile(File()) == save) << "the newer save was changed";
  EXPECT_TRUE(ReadFile(LastGood()) == lastGood) << "its last good copy was changed";
  EXPECT_TRUE(Asides().empty());
}

TEST_F(Damage, AFolderThatCannotBeCreatedGivesAStoreInMemory) {
  WriteFile(folder_ / "blocker", "a regular file");
  // Covers a folder whose parent is a regular file, and a regular file in the place of the folder
  // itself.
  for (const fs::path& where : {folder_ / "blocker" / "saves", folder_ / "blocker"}) {
    SCOPED_TRACE(where.string());
    LogCapture log;
    auto store = SettingsStore::Open(where, log.Sink());
    ASSERT_EQ(log.lines().size(), 1u) << log.Joined();
    EXPECT_TRUE(log.lines()[0].starts_with("save: cannot create the save folder " + where.string()))
        << log.Joined();
    EXPECT_NE(log.lines()[0].find("kept in memory only"), std::string::npos) << log.Joined();
    EXPECT_FALSE(store->IsPersistent());
    store->SetInt("a", 1);
    store->SetString("b", "two");
    store->CommitFrame();
    store->Flush();
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_EQ(store->GetString("b"), "two");
  }
  EXPECT_EQ(ReadFile(folder_ / "blocker"), "a regular file");
}

TEST_F(Damage, AFolderThatCannotBeWrittenGivesAStoreInMemory) {
  // Root is not held back by permission bits, so the folder would be writable and the test would
  // fail for the wrong reason.
  if (geteuid() == 0) GTEST_SKIP() << "root can write to any folder";
  const fs::path locked = folder_ / "locked";
  fs::create_directory(locked);
  // Read and execute still let the folder be entered and listed, so it exists as far as Open can
  // tell and only creating files in it fails.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  LogCapture log;
  auto store = SettingsStore::Open(locked, log.Sink());
  // Restored before the first ASSERT, which may leave the test early and would otherwise leave the
  // folder locked.
  fs::permissions(locked, fs::perms::owner_all);
  ASSERT_EQ(log.lines().size(), 1u) << log.Joined();
  EXPECT_TRUE(log.lines()[0].starts_with("save: cannot write to the save folder")) << log.Joined();
  EXPECT_FALSE(store->IsPersistent());
  store->SetInt("a", 1);
  EXPECT_EQ(store->GetInt("a"), 1);
}

}  // namespace
}  // namespace scopeline
