// The store's contract as the game relies on it: typed reads and writes, defaults, deletes,
// commits, and values that come back exactly after the store is closed and reopened.

#include <sqlite3.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/store/settings_store.h"
#include "store_test_util.h"

namespace scopeline {
namespace {

using testing::LogCapture;
using testing::TempFolder;

// One row of settings.db as SQLite holds it, read over a connection of the test's own.
struct Row {
  int kind;
  std::string type;
  std::string value;  // SQLite's quote() of the value
};

// Opens a second connection to the file, so it sees what the store has committed and not what the
// store still holds in memory. Without SQLITE_OPEN_CREATE a missing file fails to open instead of
// being created. The result is empty both when the file cannot be opened and when the key has no
// row.
std::optional<Row> ReadRow(const std::filesystem::path& file, std::string_view key) {
  sqlite3* db = nullptr;
  std::optional<Row> row;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT kind, typeof(value), quote(value) FROM settings WHERE key = ?",
                       -1, &stmt, nullptr);
    // The length is passed explicitly because a string_view need not end in a nul. Parameters
    // count from 1 here, while the columns below count from 0.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      // The text pointers belong to the statement and die with sqlite3_finalize, so Row copies
      // them into strings first.
      row = Row{sqlite3_column_int(stmt, 0),
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2))};
    }
    sqlite3_finalize(stmt);
  }
  // SQLite can hand back a connection even when opening fails, so the close runs on both paths;
  // closing a null one does nothing.
  sqlite3_close(db);
  return row;
}

// Values that a careless conversion would change: both zeros, the smallest denormals, the
// extremes, infinities, and NaNs with different payloads. 16777217.0f is 2^24 + 1, which a float
// cannot hold, so the list really contains 16777216. SQLite turns a NaN bound as a double into
// NULL, so a plain REAL could not carry those.
std::vector<float> InterestingFloats() {
  std::vector<float> values = {0.0f,
                               -0.0f,
                               0.1f,
                               -1.5f,
                               1.0f / 3.0f,
                               3.14159265f,
                               16777217.0f,
                               std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::denorm_min(),
                               FLT_MIN,
                               FLT_MAX,
                               -FLT_MAX,
                               FLT_EPSILON,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(),
                               std::bit_cast<float>(0x7fc12345u),
                               std::bit_cast<float>(0xffc00001u),
                               std::bit_cast<float>(0x7f800001u)};
  // The fixed seed gives the same patterns on each call, so the index in a failure message names
  // the same value in every run.
  std::mt19937 random(1234);
  // Raw 32-bit patterns can hit any exponent. About one in 256 has all its exponent bits set, so
  // some eight of the 2000 should be NaNs or infinities.
  for (int i = 0; i < 2000; ++i)
    values.push_back(std::bit_cast<float>(static_cast<uint32_t>(random())));
  return values;
}

// Strings that trip up quoting, line handling, encoding checks or nul-terminated copies. The s
// suffix keeps what follows an embedded nul: that entry is 10 characters long, where the bare
// literal would become a string of 3.
std::vector<std::string> AwkwardStrings() {
  using namespace std::string_literals;
  return {"",
          "plain",
          "it's \"quoted\" and `ticked`",
          "line one\nline two\r\nline three\ttabbed",
          "'); DROP TABLE settings; --",
          "Schütze, снайпер, 狙撃手, قناص, 🎯🔭",
          "nul\0inside"s,
          "\xff\xfe not utf-8 \x80"s,
          std::string(100'000, 'x')};
}

// Runs each contract test on a store in memory and on one backed by a file.
class StoreContract : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter picks the backend: true opens a file in the test's own folder, false stays in
  // memory. Only the file store is given the log sink.
  std::unique_ptr<SettingsStore> Make() {
    return GetParam() ? SettingsStore::Open(folder_.path(), log_.Sink())
                      : SettingsStore::InMemory();
  }
  // Runs after the test body, when the body's store is already destroyed, so a line logged while
  // closing fails the test as well.
  void TearDown() override { EXPECT_TRUE(log_.lines().empty()) << log_.Joined(); }

  TempFolder folder_;
  LogCapture log_;
};

// Each TEST_P runs twice, and the last part of its name, Memory or File, tells which backend
// failed.
INSTANTIATE_TEST_SUITE_P(Store, StoreContract, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "File" : "Memory"; });

// The int32 limits catch narrowing and any value reserved to mean "not set". A default passed to a
// read must lose against a stored value, and committing must not change what reads return.
TEST_P(StoreContract, TypedReadsAndWrites) {
  auto store = Make();
  store->SetInt("shots", 17);
  store->SetInt("min", std::numeric_limits<int32_t>::min());
  store->SetInt("max", std::numeric_limits<int32_t>::max());
  store->SetFloat("sensitivity", 0.75f);
  store->SetString("name", "Hawk");
  EXPECT_EQ(store->GetInt("shots"), 17);
  EXPECT_EQ(store->GetInt("shots", 5), 17);
  EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store->GetInt("max"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(store->GetFloat("sensitivity"), 0.75f);
  EXPECT_EQ(store->GetFloat("sensitivity", 2.0f), 0.75f);
  EXPECT_EQ(store->GetString("name"), "Hawk");
  EXPECT_EQ(store->GetString("name", "nobody"), "Hawk");
  store->CommitFrame();
  EXPECT_EQ(store->GetInt("shots"), 17);
}

// The last two checks come after the reads on purpose: asking for a missing key must not create
// it, not even when a default is given.
TEST_P(StoreContract, MissingKeysReadAsZeroOrTheDefault) {
  auto store = Make();
  EXPECT_EQ(store->GetInt("missing"), 0);
  EXPECT_EQ(store->GetInt("missing", -3), -3);
  EXPECT_EQ(store->GetFloat("missing"), 0.0f);
  EXPECT_EQ(store->GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(store->GetString("missing"), "");
  EXPECT_EQ(store->GetString("missing", "fallback"), "fallback");
  EXPECT_FALSE(store->HasKey("missing"));
  EXPECT_TRUE(store->Entries().empty());
}

// A read never converts. The string "7" read as an int gives 0 or the default, not 7, and the int
// 4 read as a float does not give 4.0.
TEST_P(StoreContract, ReadsOfAnotherTypeGiveZeroOrTheDefault) {
  auto store = Make();
  store->SetInt("int", 4);
  store->SetFloat("float", 2.5f);
  store->SetString("string", "7");
  EXPECT_EQ(store->GetFloat("int"), 0.0f);
  EXPECT_EQ(store->GetFloat("int", 9.0f), 9.0f);
  EXPECT_EQ(store->GetString("int"), "");
  EXPECT_EQ(store->GetString("int", "d"), "d");
  EXPECT_EQ(store->GetInt("float"), 0);
  EXPECT_EQ(store->GetInt("float", 8), 8);
  EXPECT_EQ(store->GetString("float"), "");
  EXPECT_EQ(store->GetInt("string"), 0);
  EXPECT_EQ(store->GetInt("string", 6), 6);
  EXPECT_EQ(store->GetFloat("string"), 0.0f);
  EXPECT_EQ(store->GetFloat("string", 0.5f), 0.5f);
}

// A key has one value across all types. If each type had its own slot, the old int 2 would still
// be readable after the string is written, and Entries would hold more than one item.
TEST_P(StoreContract, WritingAKeyReplacesItsValueAndType) {
  auto store = Make();
  store->SetInt("k", 1);
  store->SetInt("k", 2);
  EXPECT_EQ(store->GetInt("k"), 2);
  store->SetString("k", "now text");
  EXPECT_EQ(store->GetInt("k"), 0);
  EXPECT_EQ(store->GetString("k"), "now text");
  store->SetFloat("k", -1.25f);
  EXPECT_EQ(store->GetString("k"), "");
  EXPECT_EQ(store->GetFloat("k"), -1.25f);
  ASSERT_EQ(store->Entries().size(), 1u);
}

TEST_P(StoreContract, HasKeyAndDeleteKey) {
  auto store = Make();
  store->SetInt("a", 1);
  store->SetString("b", "");
  EXPECT_TRUE(store->HasKey("a"));
  EXPECT_TRUE(store->HasKey("b"));  // an empty string is still a value
  store->DeleteKey("a");
  // Deleting a key that does not exist is allowed and leaves the other keys alone.
  store->DeleteKey("never there");
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("a", 5), 5);
  EXPECT_TRUE(store->HasKey("b"));
}

TEST_P(StoreContract, KeysAreCaseSensitive) {
  auto store = Make();
  store->SetInt("Volume", 1);
  store->SetInt("volume", 2);
  store->SetInt("VOLUME", 3);
  EXPECT_EQ(store->GetInt("Volume"), 1);
  EXPECT_EQ(store->GetInt("volume"), 2);
  EXPECT_EQ(store->GetInt("VOLUME"), 3);
  EXPECT_FALSE(store->HasKey("vOLUME"));
}

TEST_P(StoreContract, EntriesAreSortedByKey) {
  auto store = Make();
  store->SetString("b", "two");
  store->SetInt("a", 1);
  store->SetFloat("c", 3.0f);
  // The order is by character code, not alphabetical: 'B' (66) sorts before 'a' (97), so this last
  // write becomes the first entry.
  store->SetInt("B", 0);
  const auto entries = store->Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].key, "B");
  EXPECT_EQ(entries[1].key, "a");
  EXPECT_EQ(entries[1].value, SettingsStore::Value(int32_t{1}));
  EXPECT_EQ(entries[2].key, "b");
  EXPECT_EQ(entries[2].value, SettingsStore::Value(std::string("two")));
  EXPECT_EQ(entries[3].key, "c");
  EXPECT_EQ(entries[3].value, SettingsStore::Value(3.0f));
}

TEST_P(StoreContract, DeleteAllErasesEveryKey) {
  auto store = Make();
  for (int i = 0; i < 20; ++i)
    store->SetInt("k" + std::to_string(i), i);
  // Committing first makes DeleteAll deal with keys from an earlier frame; its effect on reads
  // must show at once, without another commit.
  store->CommitFrame();
  store->DeleteAll();
  EXPECT_TRUE(store->Entries().empty());
  EXPECT_FALSE(store->HasKey("k3"));
  store->SetInt("k3", 33);
  EXPECT_EQ(store->GetInt("k3"), 33);
  EXPECT_EQ(store->Entries().size(), 1u);
}

// GetString returns a reference into the store, not a copy. Two reads of one key give the same
// object, and overwriting the string changes that object in place, so a reference taken earlier
// shows the new text.
TEST_P(StoreContract, GetStringReturnsTheStoredString) {
  auto store = Make();
  store->SetString("s", "first");
  const std::string& stored = store->GetString("s");
  EXPECT_EQ(&stored, &store->GetString("s"));
  store->SetString("s", "second");
  EXPECT_EQ(stored, "second");
  // Missing keys share one object, so the returned reference does not point at a temporary of that
  // call.
  EXPECT_EQ(&store->GetString("missing"), &store->GetString("also missing"));
}

TEST_P(StoreContract, FloatsAndStringsKeepEveryBit) {
  auto store = Make();
  const auto floats = InterestingFloats();
  for (size_t i = 0; i < floats.size(); ++i)
    store->SetFloat("f" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < floats.size(); ++i) {
    // Bits are compared because == would be wrong both ways: a NaN never equals itself, and -0.0f
    // equals 0.0f although the sign was lost.
    EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat("f" + std::to_string(i))),
              std::bit_cast<uint32_t>(floats[i]));
  }
}

// CommitFrame and Flush must be harmless without a file, so the game can call them on either kind
// of store.
TEST(InMemoryStore, IsNotPersistentAndHasNoFile) {
  auto store = SettingsStore::InMemory();
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_TRUE(store->FilePath().empty());
  store->SetInt("a", 1);
  store->CommitFrame();
  store->Flush();
  EXPECT_EQ(store->GetInt("a"), 1);
}

// Tests that need the file behind the store.
class StoreFile : public ::testing::Test {
 protected:
  // Can be called several times in a test: each call is a new session on the same folder, once the
  // previous store is closed.
  std::unique_ptr<SettingsStore> Open() { return SettingsStore::Open(folder_.path(), log_.Sink()); }
  std::filesystem::path File() const { return folder_ / SettingsStore::kFileName; }
  void TearDown() override { EXPECT_TRUE(log_.lines().empty()) << log_.Joined(); }

  TempFolder folder_;
  LogCapture log_;
};

// None of the three nested folders exists beforehand. The last good copy must be there while the
// first session is still open, not only after it closes.
TEST_F(StoreFile, OpenCreatesTheFolderAndTheFile) {
  const auto nested = folder_ / "a" / "b" / "saves";
  auto store = SettingsStore::Open(nested, log_.Sink());
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_EQ(store->FilePath(), nested / "settings.db");
  EXPECT_TRUE(std::filesystem::is_regular_file(nested / "settings.db"));
  EXPECT_TRUE(std::filesystem::is_regular_file(nested / "settings.db.lastgood"));
}

// The inner scope ends the first session, so the reads below can only be answered from the file.
// They cover a committed frame and one write left to the destructor.
TEST_F(StoreFile, ValuesSurviveClosingAndReopening) {
  {
    auto store = Open();
    store->SetInt("level", 12);
    store->SetInt("low", std::numeric_limits<int32_t>::min());
    store->SetFloat("zoom", 4.5f);
    store->SetString("name", "Hawk");
    store->CommitFrame();
    store->SetInt("late", 99);  // not committed: the destructor must
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("level"), 12);
  EXPECT_EQ(store->GetInt("low"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store->GetFloat("zoom"), 4.5f);
  EXPECT_EQ(store->GetString("name"), "Hawk");
  EXPECT_EQ(store->GetInt("late"), 99);
  EXPECT_EQ(store->Entries().size(), 5u);
  // A clean close leaves no log behind.
  store.reset();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "settings.db-wal"));
}

// A key column that compares without case would fold these three keys into one row, which a store
// in memory would not reveal.
TEST_F(StoreFile, KeysStayCaseSensitiveInTheFile) {
  {
    auto store = Open();
    store->SetInt("Volume", 1);
    store->SetInt("volume", 2);
    store->SetString("VOLUME", "three");
  }
  auto store = Open();
  EXPECT_EQ(store->Entries().size(), 3u);
  EXPECT_EQ(store->GetInt("Volume"), 1);
  EXPECT_EQ(store->GetInt("volume"), 2);
  EXPECT_EQ(store->GetString("VOLUME"), "three");
}

TEST_F(StoreFile, CommitFrameWritesTheFrameToTheFile) {
  auto store = Open();
  store->SetInt("score", 42);
  store->SetFloat("wind", 0.5f);
  store->SetString("map", "dunes");
  // Before the commit the write is held by the store alone and the file has no such row.
  EXPECT_FALSE(ReadRow(File(), "score"));
  store->CommitFrame();
  const auto score = ReadRow(File(), "score");
  ASSERT_TRUE(score);
  // The kind numbers are part of the file format: 1 for int, 2 for float, 3 for string.
  // Renumbering them would make existing saves unreadable.
  EXPECT_EQ(score->kind, 1);
  EXPECT_EQ(score->type, "integer");
  EXPECT_EQ(score->value, "42");
  const auto wind = ReadRow(File(), "wind");
  ASSERT_TRUE(wind);
  EXPECT_EQ(wind->kind, 2);
  EXPECT_EQ(wind->type, "real");
  EXPECT_EQ(wind->value, "0.5");
  const auto map = ReadRow(File(), "map");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->kind, 3);
  // quote() writes text as an SQL literal, hence the single quotes inside the expected value.
  EXPECT_EQ(map->value, "'dunes'");

  // Deletes are committed like writes: the row from the earlier frame goes away with the next
  // CommitFrame.
  store->DeleteKey("wind");
  store->CommitFrame();
  EXPECT_FALSE(ReadRow(File(), "wind"));
}

// DeleteAll splits a frame in two. It drops the rows a, b and c from the earlier frame and the
// pending d, while what is written after it stays. That leaves a = 10 and e = 5.0, in memory as in
// the file.
TEST_F(StoreFile, DeleteAllThenWritesInTheSameFrame) {
  {
    auto store = Open();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetString("c", "three");
    store->CommitFrame();
    store->SetInt("d", 4);  // written before DeleteAll in the same frame: gone too
    store->DeleteAll();
    store->SetInt("a", 10);
    store->SetFloat("e", 5.0f);
    store->CommitFrame();
    EXPECT_EQ(ReadRow(File(), "a")->value, "10");
    EXPECT_FALSE(ReadRow(File(), "b"));
    EXPECT_FALSE(ReadRow(File(), "d"));
  }
  auto store = Open();
  const auto entries = store->Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(store->GetInt("a"), 10);
  EXPECT_EQ(store->GetFloat("e"), 5.0f);
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_FALSE(store->HasKey("c"));
  EXPECT_FALSE(store->HasKey("d"));
}

// Here the last frame has no write at all, only the DeleteAll, and no CommitFrame follows. The
// destructor must still count that as something to commit, or a = 1 would come back.
TEST_F(StoreFile, DeleteAllAloneEmptiesTheFile) {
  {
    auto store = Open();
    store->SetInt("a", 1);
    store->CommitFrame();
    store->DeleteAll();
  }
  EXPECT_TRUE(Open()->Entries().empty());
}

// The last operation on a key decides. x is written and then deleted, so it must not reach the
// file; y is written, deleted and written again with another type, so it must end as the string.
TEST_F(StoreFile, WritesAndDeletesInOneFrameLandInOrder) {
  {
    auto store = Open();
    store->SetInt("x", 1);
    store->DeleteKey("x");
    store->SetInt("y", 1);
    store->DeleteKey("y");
    store->SetString("y", "back");
    store->CommitFrame();
  }
  auto store = Open();
  EXPECT_FALSE(store->HasKey("x"));
  EXPECT_EQ(store->GetString("y"), "back");
}

TEST_F(StoreFile, FloatsRoundTripBitExactly) {
  const auto floats = InterestingFloats();
  {
    auto store = Open();
    for (size_t i = 0; i < floats.size(); ++i)
      store->SetFloat("f" + std::to_string(i), floats[i]);
  }
  auto store = Open();
  for (size_t i = 0; i < floats.size(); ++i) {
    // The default is a value other than 0.0f because entry 0 is 0.0f: if that key were lost, a
    // read without a default would return the expected bits and hide it.
    const float read = store->GetFloat("f" + std::to_string(i), 12345.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(floats[i])) << "f" << i;
  }
}

TEST_F(StoreFile, AwkwardStringsRoundTripAsValuesAndKeys) {
  const auto strings = AwkwardStrings();
  {
    auto store = Open();
    for (size_t i = 0; i < strings.size(); ++i) {
      store->SetString("s" + std::to_string(i), strings[i]);
      // The same strings serve as keys, cut to 64 bytes. Only the 100,000-character one is longer
      // than that, so the others are used whole, and the empty string counts as a valid key.
      store->SetInt(strings[i].substr(0, 64), static_cast<int32_t>(i));
    }
  }
  auto store = Open();
  for (size_t i = 0; i < strings.size(); ++i) {
    EXPECT_EQ(store->GetString("s" + std::to_string(i)), strings[i]) << i;
    EXPECT_EQ(store->GetInt(strings[i].substr(0, 64), -1), static_cast<int32_t>(i)) << i;
  }
  // Would be true if the key with the embedded nul had been cut at it on its way to the file.
  EXPECT_FALSE(store->HasKey("nul"));
}

// Covers Flush with a write pending, with nothing to do, and after a frame that is already
// committed. The store must accept new frames after each of them.
TEST_F(StoreFile, FlushCommitsAndTheStoreGoesOn) {
  auto store = Open();
  store->SetInt("a", 1);
  store->Flush();
  EXPECT_EQ(ReadRow(File(), "a")->value, "1");
  store->Flush();  // nothing pending
  store->SetInt("a", 2);
  store->CommitFrame();
  store->Flush();  // only the earlier frame to sync
  store->SetInt("a", 3);
  store->CommitFrame();
  EXPECT_EQ(ReadRow(File(), "a")->value, "3");
}

TEST_F(StoreFile, TheFileCarriesSchemaVersionOne) {
  // Opening an empty folder creates the schema, and closing at once lets the check read the file
  // without the store holding it.
  Open().reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// 4 KiB pages plus a 24-byte header per frame.
constexpr uintmax_t kWalBytesPerPage = 4096 + 24;

// The WAL header's checkpoint sequence number, which grows each time the log restarts.
uint32_t WalRestarts(const std::filesystem::path& wal) {
  const std::string header = testing::ReadFile(wal).substr(0, 16);
  // A log too short to have the field counts as 0 restarts, so the function also works before
  // anything has been written to it.
  if (header.size() < 16) return 0;
  uint32_t sequence = 0;
  // The number is stored in bytes 12 to 15, highest byte first: 00 00 01 02 gives 258. The cast to
  // uint8_t keeps bytes from 0x80 up from being sign-extended and filling the upper bits.
  for (int i = 12; i < 16; ++i)
    sequence = sequence << 8 | static_cast<uint8_t>(header[i]);
  return sequence;
}

TEST_F(StoreFile, TheBackgroundCheckpointLetsTheLogRestart) {
  auto store = Open();
  const auto wal = folder_ / "settings.db-wal";
  // Taken before the first commit, so a restart during the fast loop below counts too.
  const uint32_t before = WalRestarts(wal);
  // One page per commit: past 1000 pages the checkpointer is woken. The game thread would only
  // checkpoint by itself at 4096, which this test never reaches.
  int32_t n = 0;
  for (; n < 1100; ++n) {
    store->SetInt("k", n);
    store->CommitFrame();
  }
  // Frames with time between them, as in the game: the checkpointer catches up, and the next
  // commit starts the log again from its beginning. Bounded by frames, not by time: up to the
  // game thread's own limit the restart can only be the checkpointer's work, however slowly a
  // busy machine runs it (the frames below last half a minute at least).
  while (WalRestarts(wal) == before && n < 4000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    store->SetInt("k", ++n);
    store->CommitFrame();
  }
  EXPECT_GT(WalRestarts(wal), before) << "the WAL is not being checkpointed";
  // SQLite does not shrink the log when it starts again at the beginning, so the file size shows
  // the longest it has been. The limit leaves about 100 pages beyond the 1100 commits of the first
  // loop.
  EXPECT_LT(std::filesystem::file_size(wal), 1200 * kWalBytesPerPage);
}

TEST_F(StoreFile, BackToBackCommitsStillKeepTheLogBounded) {
  // No pause between commits: the background checkpoint never sees the whole log, and the game
  // thread checkpoints by itself at 4096 pages, a little later when the background one is busy.
  constexpr int32_t kFrames = 12000;
  auto store = Open();
  uintmax_t largest = 0;
  for (int32_t n = 0; n < kFrames; ++n) {
    store->SetInt("k", n);
    store->CommitFrame();
    if (n % 100 == 0) {
      // A sample every 100 commits is enough, since a restarted log keeps its size.
      largest = std::max(largest, std::filesystem::file_size(folder_ / "settings.db-wal"));
    }
  }
  // With no checkpoint at all, 12000 one-page commits would grow the log to about 12000 pages,
  // well past this limit.
  EXPECT_LT(largest, 9000 * kWalBytesPerPage);
  store.reset();
  // Bounding the log must not cost data: the last frame, 11999, is still there after reopening.
  EXPECT_EQ(Open()->GetInt("k"), kFrames - 1);
}

}  // namespace
}  // namespace scopeline
