#include "platform/store/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/files/kept_files.h"
#include "platform/store/save_files.h"
#include "platform/store/save_schema.h"
#include "platform/store/sqlite_util.h"

namespace scopeline {
namespace fs = std::filesystem;
using store_internal::Db;
using store_internal::Inspection;
using store_internal::Statement;

namespace {

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const noexcept {
    return std::hash<std::string_view>{}(key);
  }
};
// Transparent hash and equality: a lookup by string_view builds no std::string.
using ValueMap = std::unordered_map<std::string, SettingsStore::Value, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

constexpr int kGameOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
// WAL size (in pages) at which the checkpointer is woken, as SQLite's own auto-checkpoint.
constexpr int kCheckpointPages = 1000;
// WAL size at which the game thread checkpoints itself: only reached when commits come back to
// back with no pause, so a background checkpoint never sees the log complete (see Checkpointer).
constexpr int kWalHardLimitPages = 4096;
// The WAL file is cut back to this size when it restarts, after it grew past it.
constexpr int kWalSizeLimitBytes = 4 << 20;
// Only another process holding the file (a debugging shell) can make a commit wait; passive
// checkpoints never take the write lock.
constexpr int kBusyTimeoutMs = 250;
// How long opening waits for another program (a debugging shell) to let go of the file before
// it gives up on it for this run; a locked file is never taken for a damaged one.
constexpr int kOpenBusyTimeoutMs = 1000;
constexpr std::string_view kMemoryOnly = "settings are kept in memory only and will not be saved";

const std::string& EmptyString() {
  static const std::string empty;
  return empty;
}

using files::Exists;
using files::WithSuffix;

// Whether a companion with content lies beside the database: beside a missing or empty database
// it belongs to some other state of the file, and SQLite would silently discard it or apply it to
// the wrong file.
bool HasCompanionWithContent(const fs::path& file, std::string_view suffix) {
  return store_internal::RegularFileSize(WithSuffix(file, suffix)).value_or(0) > 0;
}
// A write-ahead log with content.
bool HasWriteAheadLog(const fs::path& file) {
  return HasCompanionWithContent(file, "-wal");
}
// A write-ahead log or a rollback journal with content.
bool HasWriteAheadLogOrJournal(const fs::path& file) {
  return HasWriteAheadLog(file) || HasCompanionWithContent(file, "-journal");
}

// Why the database or one of its companions is something other than a regular file (a FIFO or
// a device would hang SQLite's first read), or nothing.
std::optional<std::string> NotRegular(const fs::path& file) {
  if (auto why = files::NotARegularFile(file)) return why;
  for (std::string_view suffix : store_internal::kCompanionSuffixes) {
    if (auto why = files::NotARegularFile(WithSuffix(file, suffix))) {
      return file.filename().string() + std::string(suffix) + ": " + *why;
    }
  }
  return std::nullopt;
}

// The name under which SetAside() kept a file: the database itself or, when only its log was
// left, that log.
fs::path KeptName(const fs::path& base) {
  if (Exists(base)) return base;
  for (std::string_view suffix : store_internal::kCompanionSuffixes) {
    if (Exists(WithSuffix(base, suffix))) return WithSuffix(base, suffix);
  }
  return base;
}

// `path` as an SQLite URI that opens it read-only and immutable: for a file in a folder that
// cannot be written, where SQLite could not make the index its write-ahead mode wants.
std::string ImmutableUri(const fs::path& path) {
  std::string uri = "file:";
  for (const char c : path.string()) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

// Why checkpoints run here: a checkpoint writes the WAL back into the database and fsyncs both,
// which would stall a frame. So the game's connection has auto-checkpoint switched off, its WAL
// hook only wakes this thread, and the thread runs PASSIVE checkpoints on its own connection.
// PASSIVE never takes the write lock, so the game's commits never wait on it. The WAL restarts
// from its beginning only after a checkpoint has copied all of it: at one commit per frame this
// thread catches up between two commits. Commits in a tight loop (a benchmark) outrun it, and
// then the game thread itself checkpoints at kWalHardLimitPages so the log stays bounded. SQLite
// lets one checkpoint run at a time and turns the other away at once, so at that limit the game
// thread first waits for this thread's checkpoint to end: otherwise a checkpoint slowed by a busy
// disk, or this thread waiting for a core, would let the log grow without bound.
// One sync stays on the game thread by SQLite's design: the first commit after each restart
// writes a new WAL header and syncs it, so a power cut cannot mix old and new frames. That is
// one fdatasync per kCheckpointPages committed pages; the first one is done by Open().
class Checkpointer {
 public:
  ~Checkpointer() { Stop(); }

  // Takes over `db` (a second connection to the same file) and starts the thread.
  bool Start(Db db) {
    db_ = std::move(db);
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      db_.Close();
      return false;
    }
    return true;
  }

  // Game thread. The mutex is held by the checkpointer only to look at the flags.
  void Request() {
    {
      std::lock_guard lock(mutex_);
      if (requested_) return;
      requested_ = true;
    }
    wake_.notify_one();
  }

  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  // The game connection's WAL hook, called after each of its commits.
  static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages) {
    auto* checkpointer = static_cast<Checkpointer*>(self);
    if (pages >= kWalHardLimitPages) {
      std::lock_guard running(checkpointer->running_);
      sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (pages >= kCheckpointPages) {
      checkpointer->Request();
    }
    return SQLITE_OK;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return requested_ || stopping_; });
      if (stopping_) break;
      requested_ = false;
      lock.unlock();
      {
        std::lock_guard running(running_);
        sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      }
      lock.lock();
    }
    lock.unlock();
    db_.Close();
  }

  Db db_;
  std::thread thread_;
  std::mutex mutex_;
  // Held for the length of a checkpoint, by whichever thread runs it.
  std::mutex running_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stopping_ = false;
};

// The result of opening one file and checking it.
struct Attempt {
  // kReadOnly: intact but cannot be written; kBusy: another program holds it locked.
  enum class Outcome { kOk, kDamaged, kNewer, kReadOnly, kBusy, kFailed };
  Outcome outcome = Outcome::kFailed;
  Db db;
  store_internal::LoadedRows loaded;
  int version = 0;
  std::string reason;
};

// Inspects the file behind `db`: false with the outcome set when it is busy, damaged or from a
// newer version (whose rows are read as far as they can be); true when it can be used, with
// `needsSchema` telling whether it is a new file without its table yet.
bool PassesInspection(const Db& db, Attempt& attempt, bool& needsSchema) {
  std::string error;
  const Inspection inspection = store_internal::Inspect(db);
  attempt.version = inspection.version;
  attempt.reason = inspection.reason;
  switch (inspection.state) {
    case Inspection::State::kBusy:
      attempt.outcome = Attempt::Outcome::kBusy;
      return false;
    case Inspection::State::kDamaged:
      attempt.outcome = Attempt::Outcome::kDamaged;
      return false;
    case Inspection::State::kNewer:
      // Best effort: a later version may have kept the same table.
      if (!store_internal::LoadRows(db, attempt.loaded, error)) attempt.loaded = {};
      attempt.outcome = Attempt::Outcome::kNewer;
      return false;
    case Inspection::State::kEmpty:
    case Inspection::State::kCurrent:
      break;
  }
  needsSchema = inspection.state == Inspection::State::kEmpty;
  return true;
}

// Reads every row into `attempt`: `outcome` when they are well formed; otherwise busy (another
// program holds the file) or damaged, with no rows.
bool ReadRows(const Db& db, Attempt& attempt, Attempt::Outcome outcome) {
  if (!store_internal::LoadRows(db, attempt.loaded, attempt.reason)) {
    attempt.loaded = {};
    attempt.outcome =
        store_internal::IsBusy(db) ? Attempt::Outcome::kBusy : Attempt::Outcome::kDamaged;
    return false;
  }
  attempt.outcome = outcome;
  return true;
}

// Checks and reads a file opened for reading only. kReadOnly with its rows when it is intact.
Attempt ReadOnly(Db db, Attempt attempt) {
  bool needsSchema = false;
  if (!PassesInspection(db, attempt, needsSchema)) return attempt;
  if (needsSchema) {
    attempt.outcome = Attempt::Outcome::kReadOnly;
    return attempt;
  }
  ReadRows(db, attempt, Attempt::Outcome::kReadOnly);
  return attempt;
}

// Opens an intact save that cannot be written, to read the progress it holds.
Attempt TryReadOnly(const fs::path& file) {
  Attempt attempt;
  std::string error;
  Db db = Db::Open(file, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, error);
  if (db) {
    sqlite3_busy_timeout(db.get(), kOpenBusyTimeoutMs);
    attempt = ReadOnly(std::move(db), std::move(attempt));
    // A write-ahead mode file in a folder that cannot be written cannot get its index made;
    // with no log to apply it can still be read as it lies.
    if (attempt.outcome != Attempt::Outcome::kDamaged || HasWriteAheadLogOrJournal(file))
      return attempt;
    attempt = Attempt();
  }
  db = Db::Open(ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                error);
  if (!db) {
    attempt.outcome = Attempt::Outcome::kFailed;
    attempt.reason = "it cannot be opened: " + error;
    return attempt;
  }
  return ReadOnly(std::move(db), std::move(attempt));
}

Attempt TryOpen(const fs::path& file, bool create) {
  Attempt attempt;
  std::string error;
  if (create && !Exists(file)) {
    // Made here so it is the player's alone; SQLite gives its log and index the same mode.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  Db db = Db::Open(file, kGameOpenFlags | (create ? SQLITE_OPEN_CREATE : 0), error);
  if (!db) {
    attempt.outcome = create ? Attempt::Outcome::kFailed : Attempt::Outcome::kDamaged;
    attempt.reason = "it cannot be opened: " + error;
    return attempt;
  }
  sqlite3_busy_timeout(db.get(), kOpenBusyTimeoutMs);
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    // The file is there but refuses writes: that says nothing against what it holds.
    attempt.reason = "it cannot be written";
    return ReadOnly(std::move(db), std::move(attempt));
  }
  // Nothing is written until the file has passed the checks, and closing it without a
  // checkpoint leaves a damaged file and its log exactly as they were.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  db.Exec("PRAGMA query_only = 1", error);
  bool needsSchema = false;
  if (!PassesInspection(db, attempt, needsSchema)) return attempt;
  if (!db.Exec("PRAGMA query_only = 0", error) ||
      (attempt.version < store_internal::kSchemaVersion &&
       !store_internal::Migrate(db, attempt.version, error))) {
    attempt.outcome =
        store_internal::IsBusy(db) ? Attempt::Outcome::kBusy : Attempt::Outcome::kFailed;
    attempt.reason = error;
    return attempt;
  }
  if (ReadRows(db, attempt, Attempt::Outcome::kOk)) attempt.db = std::move(db);
  return attempt;
}

// What lies on disk, seen before SQLite opens anything: the first half of opening the store.
struct OnDisk {
  bool exists = false;       // settings.db is there
  bool hasLastGood = false;  // settings.db.lastgood is there
  // Why settings.db cannot be used as it lies; empty when nothing on disk says so.
  std::string damage;
  // The last good copy stands in for settings.db (which is missing, or could not be rebuilt).
  bool restore = false;
  // settings.db's write-ahead log breaks off part way; the file itself looks sound.
  std::optional<store_internal::LogDamage> damagedLog;
};

OnDisk Diagnose(const fs::path& file, const fs::path& lastGood) {
  OnDisk disk;
  disk.exists = Exists(file);
  disk.hasLastGood = Exists(lastGood);
  const auto size = store_internal::RegularFileSize(file);
  if (const auto why = NotRegular(file); why && disk.exists) {
    disk.damage = *why;
  } else if (!disk.exists) {
    if (HasWriteAheadLogOrJournal(file)) {
      disk.damage = "the file is missing but its log is still there";
    } else if (why) {
      disk.damage = *why;
    } else {
      disk.restore = disk.hasLastGood;
    }
  } else if (size == 0u) {
    // A rollback journal beside an empty file is a first open that was cut short; SQLite drops
    // it. A WAL is never written before the file has its schema.
    if (disk.hasLastGood || HasWriteAheadLog(file)) disk.damage = "the file is empty";
  } else if (!store_internal::HasDatabaseHeader(file)) {
    // Said before SQLite opens it, which would already rebuild the -shm index of a foreign log.
    disk.damage = "file is not a database";
  } else {
    // SQLite would drop every commit from the broken frame on without a word.
    disk.damagedLog = store_internal::CheckLog(WithSuffix(file, "-wal"));
  }
  return disk;
}

// An intact save that cannot be written: its progress is read and played on in memory.
std::string ReadOnlyLine(const std::string& why) {
  return "save: " + why +
         "; read the saved progress from settings.db and left it as "
         "it is; changes from now on are kept in memory only and will not be saved";
}

std::string BusyLine(const std::string& why) {
  return "save: settings.db is in use by another program (" + why + "); left it as it is; " +
         std::string(kMemoryOnly);
}

// One line for the values a save holds that this build cannot read, or nothing.
std::optional<std::string> UnreadableLine(const std::vector<std::string>& unreadable) {
  if (unreadable.empty()) return std::nullopt;
  constexpr size_t kNamed = 5;
  std::string which;
  for (size_t i = 0; i < std::min(unreadable.size(), kNamed); ++i) {
    which += (i == 0 ? "" : ", ") + unreadable[i];
  }
  if (unreadable.size() > kNamed) {
    which += " and " + std::to_string(unreadable.size() - kNamed) + " more";
  }
  const bool one = unreadable.size() == 1;
  return "save: settings.db holds " +
         (one ? std::string("a value") : std::to_string(unreadable.size()) + " values") +
         " this game cannot read (" + which + "); " + (one ? "it reads" : "they read") +
         " as the default and the rest of the save is kept";
}

}  // namespace

struct SettingsStore::Impl {
  ~Impl() { Close(); }

  static std::unique_ptr<Impl> OpenIn(const fs::path& folder, const LogSink& log);

  // The steps of OpenIn. Each that gives up leaves the store in memory only, with its line said.
  void Open(const fs::path& folder);
  // The folder cannot be written: what an intact save there holds is read into memory.
  void OpenInUnwritableFolder(const fs::path& folder, const std::string& error);
  // Keeps the file and its damaged log aside and rebuilds the file with the log's trusted frames;
  // `note` tells of it. False when nothing could be kept aside.
  bool RecoverFromDamagedLog(const store_internal::LogDamage& damage, OnDisk& disk,
                             std::string& note);
  // Whether the file that opened can be used; otherwise takes what the outcome allows (its rows
  // into memory, or damage to recover from) and false when the store stays in memory.
  bool UseFirstOpen(Attempt& attempt, OnDisk& disk, const std::string& note);
  // Keeps the damaged file aside; `line` begins the one line that tells of it. False when it
  // could not be kept aside.
  bool KeepDamagedAside(OnDisk& disk, std::string& line);
  // Copies the last good copy into the file's place (or keeps a bad one aside); adds to `line`.
  void RestoreLastGood(const fs::path& lastGood, std::string& line);
  // Takes the opened file for the game's writes and refreshes the last good copy from it.
  void StartWriting(Attempt attempt, const fs::path& lastGood);

  // Says `line` and takes the rows of a save that is read but never written.
  void KeepInMemory(Attempt& read, const std::string& line);
  void KeepRows(std::vector<Entry>& rows);
  void NoteUnreadable(const std::vector<std::string>& unreadable) const {
    if (const auto line = UnreadableLine(unreadable)) Log(*line);
  }

  void Log(std::string_view line) const {
    if (!log) return;
    try {
      log(line);
    } catch (...) {
      // A failing log sink must not take the store down with it.
    }
  }

  void MarkDirty(std::string_view key) {
    if (db && !dirty.contains(key)) dirty.emplace(key);
  }

  bool Configure(std::vector<Entry> rows, std::string& error);
  bool Commit(bool sync);
  bool Write(bool pending, std::string& error);
  // Commits and syncs what is pending, then checkpoints and disconnects.
  void Close() noexcept;
  // Stops the checkpointer and closes the game's connection, committing nothing.
  void Disconnect() noexcept;

  ValueMap values;
  // Keys written or deleted since the last commit; DeleteAll() empties it and sets the flag.
  KeySet dirty;
  bool deleteAllPending = false;
  // A frame commit (synchronous=NORMAL) has not been synced yet.
  bool unsynced = false;
  bool commitFailing = false;

  fs::path file;
  LogSink log;
  // The game's connection; closed for a store that lives in memory only.
  Db db;
  Statement begin, commit, rollback, upsert, deleteOne, deleteAll, touch;
  Checkpointer checkpointer;
};

std::unique_ptr<SettingsStore::Impl> SettingsStore::Impl::OpenIn(const fs::path& folder,
                                                                 const LogSink& log) {
  auto impl = std::make_unique<Impl>();
  impl->file = folder / kFileName;
  impl->log = log;
  impl->Open(folder);
  return impl;
}

// First a look at what lies on disk, then the recovery that it calls for, then the file opened
// for the game's writes. Every outcome says one line (two when the log had to be kept aside).
void SettingsStore::Impl::Open(const fs::path& folder) {
  std::string error;
  if (!files::CreatePrivateFolder(folder, error)) {
    Log("save: cannot create the save folder " + folder.string() + " (" + error + "); " +
        std::string(kMemoryOnly));
    return;
  }
  if (!store_internal::ProbeWritable(folder, error)) {
    OpenInUnwritableFolder(folder, error);
    return;
  }
  const fs::path lastGood = WithSuffix(file, ".lastgood");
  // Only the game that owns the folder opens the store, so scratch files are a killed run's.
  store_internal::RemoveScratch(file);
  store_internal::RemoveScratch(lastGood);

  OnDisk disk = Diagnose(file, lastGood);
  std::string note;  // said when the write-ahead log had to be kept aside
  if (disk.damagedLog && !RecoverFromDamagedLog(*disk.damagedLog, disk, note)) return;

  Attempt attempt;
  if (disk.damage.empty() && !disk.restore) {
    attempt = TryOpen(file, !disk.exists);
    if (!UseFirstOpen(attempt, disk, note)) return;
  }
  if (!note.empty()) Log(note);

  // The one line that says what happened to the save before it could be used.
  std::string line;
  if (!disk.damage.empty()) {
    if (!KeepDamagedAside(disk, line)) return;
  } else if (disk.restore) {
    line = "save: settings.db is missing; ";
  }
  if (disk.restore) RestoreLastGood(lastGood, line);

  if (!attempt.db) {
    attempt = TryOpen(file, true);
    if (attempt.outcome != Attempt::Outcome::kOk) {
      Log((line.empty() ? "save: " : line + "; then ") + "cannot open " + file.string() + " (" +
          attempt.reason + "); " + std::string(kMemoryOnly));
      return;
    }
  }
  if (!line.empty()) Log(line);
  StartWriting(std::move(attempt), lastGood);
}

void SettingsStore::Impl::KeepRows(std::vector<Entry>& rows) {
  for (Entry& row : rows) {
    values.emplace(std::move(row.key), std::move(row.value));
  }
}

void SettingsStore::Impl::KeepInMemory(Attempt& read, const std::string& line) {
  KeepRows(read.loaded.rows);
  Log(line);
  NoteUnreadable(read.loaded.unreadable);
}

void SettingsStore::Impl::OpenInUnwritableFolder(const fs::path& folder, const std::string& error) {
  const std::string why = "cannot write to the save folder " + folder.string() + " (" + error + ")";
  if (Exists(file) && !NotRegular(file)) {
    Attempt read = TryReadOnly(file);
    if (read.outcome == Attempt::Outcome::kReadOnly) return KeepInMemory(read, ReadOnlyLine(why));
    if (read.outcome == Attempt::Outcome::kBusy) return Log(BusyLine(read.reason));
  }
  Log("save: " + why + "; " + std::string(kMemoryOnly));
}

// The file and its whole log are kept as they are; the game goes on with the file and the
// frames before the damage.
bool SettingsStore::Impl::RecoverFromDamagedLog(const store_internal::LogDamage& damage,
                                                OnDisk& disk, std::string& note) {
  std::string error;
  const auto aside = store_internal::SetAside(file, "damaged", error);
  if (!aside) {
    Log("save: the log of settings.db is damaged (" + damage.reason +
        ") and could not be kept aside (" + error + "); " + std::string(kMemoryOnly));
    return false;
  }
  note = "save: the log of settings.db is damaged (" + damage.reason +
         ", so the commits after it cannot be trusted); kept the file as " + aside->string() +
         " with its log beside it and went on with " +
         (damage.trustedFrames == 0
              ? std::string("the file alone")
              : "the file and the log's " + std::to_string(damage.trustedFrames) +
                    " frames before the damage");
  std::string copyError;
  const bool copied =
      store_internal::CopyFilePrefix(*aside, file, fs::file_size(*aside), copyError) &&
      (damage.trustedBytes == 0 ||
       store_internal::CopyFilePrefix(WithSuffix(*aside, "-wal"), WithSuffix(file, "-wal"),
                                      damage.trustedBytes, copyError));
  if (!copied) {
    store_internal::RemoveScratch(file);
    std::error_code ignored;
    fs::remove(file, ignored);
    fs::remove(WithSuffix(file, "-wal"), ignored);
    note += " (which could not be copied back: " + copyError + ")";
    disk.restore = disk.hasLastGood;
    note += disk.restore ? "; " : ", so started with empty settings";
  }
  return true;
}

bool SettingsStore::Impl::UseFirstOpen(Attempt& attempt, OnDisk& disk, const std::string& note) {
  switch (attempt.outcome) {
    case Attempt::Outcome::kOk:
      return true;
    case Attempt::Outcome::kDamaged:
      disk.damage = attempt.reason;
      return true;
    case Attempt::Outcome::kReadOnly:
      if (!note.empty()) Log(note);
      KeepInMemory(attempt, ReadOnlyLine("settings.db cannot be written"));
      return false;
    case Attempt::Outcome::kBusy:
      if (!note.empty()) Log(note);
      Log(BusyLine(attempt.reason));
      return false;
    case Attempt::Outcome::kNewer:
      // Kept in place rather than set aside, so the newer game finds it as it left it.
      KeepRows(attempt.loaded.rows);
      Log("save: settings.db was written by a newer version of the game (schema " +
          std::to_string(attempt.version) + ", this build knows " +
          std::to_string(store_internal::kSchemaVersion) +
          "); left it untouched and read what it could; " + std::string(kMemoryOnly));
      return false;
    case Attempt::Outcome::kFailed:
      Log("save: cannot open " + file.string() + " (" + attempt.reason + "); " +
          std::string(kMemoryOnly));
      return false;
  }
  return false;
}

bool SettingsStore::Impl::KeepDamagedAside(OnDisk& disk, std::string& line) {
  std::string error;
  const auto aside = store_internal::SetAside(file, "damaged", error);
  if (!aside) {
    Log("save: settings.db is damaged (" + disk.damage + ") and could not be kept aside (" + error +
        "); " + std::string(kMemoryOnly));
    return false;
  }
  line =
      "save: settings.db is damaged (" + disk.damage + "); kept it as " + KeptName(*aside).string();
  disk.restore = disk.hasLastGood;
  line +=
      disk.restore ? " and " : " and started with empty settings (there is no earlier good copy)";
  return true;
}

void SettingsStore::Impl::RestoreLastGood(const fs::path& lastGood, std::string& line) {
  std::string error;
  const auto lastGoodKind = files::NotARegularFile(lastGood);
  Db copy;
  if (!lastGoodKind) copy = Db::Open(lastGood, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, error);
  Inspection inspection;
  if (lastGoodKind) {
    inspection.reason = *lastGoodKind;
  } else if (!copy) {
    inspection.reason = "it cannot be opened: " + error;
  } else {
    inspection = store_internal::Inspect(copy);
    store_internal::LoadedRows loaded;
    if (inspection.state == Inspection::State::kCurrent &&
        !store_internal::LoadRows(copy, loaded, inspection.reason)) {
      inspection.state = Inspection::State::kDamaged;
    }
  }
  if (inspection.state == Inspection::State::kCurrent ||
      inspection.state == Inspection::State::kEmpty) {
    if (store_internal::CopyDatabase(copy.get(), file, error)) {
      line += "restored the last good copy";
    } else {
      line +=
          "could not restore the last good copy (" + error + "), so started with empty settings";
    }
    return;
  }
  copy.Close();
  const bool newer = inspection.state == Inspection::State::kNewer;
  const std::string problem =
      newer ? "is from a newer version" : "is damaged too (" + inspection.reason + ")";
  const auto aside = store_internal::SetAside(lastGood, newer ? "newer" : "damaged", error);
  line += "started with empty settings: the last good copy " + problem +
          (aside ? "; kept it as " + aside->string() : "");
}

void SettingsStore::Impl::StartWriting(Attempt attempt, const fs::path& lastGood) {
  std::string error;
  db = std::move(attempt.db);
  if (!Configure(std::move(attempt.loaded.rows), error)) {
    Disconnect();
    Log("save: cannot prepare " + file.string() + " for writing (" + error + "); " +
        std::string(kMemoryOnly));
    return;
  }
  NoteUnreadable(attempt.loaded.unreadable);
  // Something other than a file in the copy's place would stop every later copy.
  if (const auto why = files::NotARegularFile(lastGood)) {
    const auto aside = store_internal::SetAside(lastGood, "damaged", error);
    Log("save: settings.db.lastgood is damaged (" + *why + "); " +
        (aside ? "kept it as " + aside->string() : "could not keep it aside (" + error + ")"));
  }
  if (!store_internal::CopyDatabase(db.get(), lastGood, error)) {
    Log("save: could not write the last good copy " + lastGood.string() + " (" + error + ")");
  }
}

bool SettingsStore::Impl::Configure(std::vector<Entry> rows, std::string& error) {
  values.reserve(rows.size());
  for (Entry& row : rows) {
    values.emplace(std::move(row.key), std::move(row.value));
  }

  sqlite3* handle = db.get();
  sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // Frame commits append to the WAL without fsync (NORMAL); Flush() switches to FULL for its own
  // commit. Auto-checkpoint must be off before the WAL hook is set: it is built on that hook.
  const std::string sizeLimit = "PRAGMA journal_size_limit = " + std::to_string(kWalSizeLimitBytes);
  if (!db.Exec("PRAGMA journal_mode = WAL", error) ||
      !db.Exec("PRAGMA synchronous = NORMAL", error) ||
      !db.Exec("PRAGMA wal_autocheckpoint = 0", error) || !db.Exec(sizeLimit.c_str(), error)) {
    return false;
  }
  sqlite3_busy_timeout(handle, kBusyTimeoutMs);

  const std::string touchSql = store_internal::VersionPragma();
  const std::pair<Statement*, const char*> statements[] = {
      {&begin, "BEGIN IMMEDIATE"},
      {&commit, "COMMIT"},
      {&rollback, "ROLLBACK"},
      {&upsert, store_internal::kUpsertSql},
      {&deleteOne, store_internal::kDeleteOneSql},
      {&deleteAll, store_internal::kDeleteAllSql},
      {&touch, touchSql.c_str()},
  };
  for (const auto& [statement, sql] : statements) {
    *statement = Statement::Prepare(handle, sql, error);
    if (!*statement) return false;
  }

  Db checkpointDb = Db::Open(file, kGameOpenFlags, error);
  const bool started = checkpointDb && checkpointDb.Exec("PRAGMA synchronous = NORMAL", error) &&
                       checkpointDb.Exec("SELECT count(*) FROM sqlite_schema", error) &&
                       checkpointer.Start(std::move(checkpointDb));
  if (started) {
    sqlite3_wal_hook(handle, &Checkpointer::OnWalCommit, &checkpointer);
  } else {
    // Without the thread, SQLite checkpoints on the game thread: slower frames, bounded WAL.
    sqlite3_wal_autocheckpoint(handle, kCheckpointPages);
  }
  // Starts the WAL now, so that creating it (and syncing its header and the folder) is done here
  // rather than by the first frame's commit. Should it fail, the first commit reports why.
  const bool walStarted =
      begin.Run() == SQLITE_DONE && touch.Run() == SQLITE_DONE && commit.Run() == SQLITE_DONE;
  if (!walStarted && sqlite3_get_autocommit(handle) == 0) rollback.Run();
  return true;
}

bool SettingsStore::Impl::Write(bool pending, std::string& error) {
  auto fail = [&] {
    error = db.ErrorMessage();
    if (sqlite3_get_autocommit(db.get()) == 0) rollback.Run();
    return false;
  };
  if (begin.Run() != SQLITE_DONE) return fail();
  if (deleteAllPending && deleteAll.Run() != SQLITE_DONE) return fail();
  for (const std::string& key : dirty) {
    const auto it = values.find(key);
    int rc;
    if (it == values.end()) {
      deleteOne.BindText(1, key);
      rc = deleteOne.Run();
    } else {
      upsert.BindText(1, key);
      store_internal::BindValue(upsert, it->second);
      rc = upsert.Run();
    }
    if (rc != SQLITE_DONE) return fail();
  }
  if (!pending && touch.Run() != SQLITE_DONE) return fail();
  if (commit.Run() != SQLITE_DONE) return fail();
  return true;
}

bool SettingsStore::Impl::Commit(bool sync) {
  if (!db) return true;
  const bool pending = deleteAllPending || !dirty.empty();
  if (!pending && !(sync && unsynced)) return true;
  // PRAGMA synchronous takes effect while it is compiled, not when a prepared copy is stepped,
  // so it is run as text; this happens only in Flush() and at close.
  std::string error;
  if (sync) db.Exec("PRAGMA synchronous = FULL", error);
  const bool written = Write(pending, error);
  if (sync) {
    std::string ignored;
    db.Exec("PRAGMA synchronous = NORMAL", ignored);
  }
  if (!written) {
    // The writes stay pending and go out with the next commit.
    if (!commitFailing) {
      Log("save: could not save settings to " + file.string() + " (" + error +
          "); will try again at the next commit");
    }
    commitFailing = true;
    return false;
  }
  if (commitFailing) Log("save: settings are saved again");
  commitFailing = false;
  dirty.clear();
  deleteAllPending = false;
  unsynced = !sync;
  return true;
}

void SettingsStore::Impl::Close() noexcept {
  if (!db) return;
  try {
    Commit(true);
  } catch (...) {
    // Out of memory while logging; the checkpoint below still runs.
  }
  checkpointer.Stop();
  sqlite3_wal_checkpoint_v2(db.get(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  Disconnect();
}

void SettingsStore::Impl::Disconnect() noexcept {
  checkpointer.Stop();
  for (Statement* statement :
       {&begin, &commit, &rollback, &upsert, &deleteOne, &deleteAll, &touch}) {
    *statement = Statement();
  }
  // The last connection to close removes the emptied -wal and -shm files.
  db.Close();
}

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& folder, LogSink log) {
  try {
    return std::unique_ptr<SettingsStore>(new SettingsStore(Impl::OpenIn(folder, log)));
  } catch (const std::exception& e) {
    if (log)
      log("save: cannot open the store in " + folder.string() + " (" + e.what() + "); " +
          std::string(kMemoryOnly));
  } catch (...) {
    if (log)
      log("save: cannot open the store in " + folder.string() + "; " + std::string(kMemoryOnly));
  }
  return InMemory();
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::make_unique<Impl>()));
}

int32_t SettingsStore::GetInt(std::string_view key) const {
  return GetInt(key, 0);
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t def) const {
  const auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return def;
  const auto* value = std::get_if<int32_t>(&it->second);
  return value != nullptr ? *value : def;
}

float SettingsStore::GetFloat(std::string_view key) const {
  return GetFloat(key, 0.0f);
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
  const auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return def;
  const auto* value = std::get_if<float>(&it->second);
  return value != nullptr ? *value : def;
}

const std::string& SettingsStore::GetString(std::string_view key) const {
  const auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return EmptyString();
  const auto* value = std::get_if<std::string>(&it->second);
  return value != nullptr ? *value : EmptyString();
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
  const auto it = impl_->values.find(key);
  const auto* value = it != impl_->values.end() ? std::get_if<std::string>(&it->second) : nullptr;
  return value != nullptr ? *value : std::string(def);
}

bool SettingsStore::HasKey(std::string_view key) const {
  return impl_->values.contains(key);
}

void SettingsStore::SetInt(std::string_view key, int32_t value) {
  const auto it = impl_->values.find(key);
  if (it == impl_->values.end()) {
    impl_->values.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
  impl_->MarkDirty(key);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  const auto it = impl_->values.find(key);
  if (it == impl_->values.end()) {
    impl_->values.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
  impl_->MarkDirty(key);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  const auto it = impl_->values.find(key);
  if (it == impl_->values.end()) {
    impl_->values.emplace(std::string(key), std::string(value));
  } else if (auto* text = std::get_if<std::string>(&it->second)) {
    text->assign(value);  // reuses the capacity; safe when `value` views this very string
  } else {
    it->second = std::string(value);
  }
  impl_->MarkDirty(key);
}

void SettingsStore::DeleteKey(std::string_view key) {
  const auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return;
  impl_->MarkDirty(key);
  impl_->values.erase(it);
}

void SettingsStore::DeleteAll() {
  impl_->values.clear();
  impl_->dirty.clear();
  impl_->deleteAllPending = static_cast<bool>(impl_->db);
}

void SettingsStore::CommitFrame() {
  try {
    impl_->Commit(false);
  } catch (...) {
    // Only an out-of-memory while building a log line gets here; the writes stay pending.
  }
}

void SettingsStore::Flush() {
  try {
    impl_->Commit(true);
  } catch (...) {
    // As in CommitFrame.
  }
}

std::vector<SettingsStore::Entry> SettingsStore::Entries() const {
  std::vector<Entry> entries;
  entries.reserve(impl_->values.size());
  for (const auto& [key, value] : impl_->values)
    entries.push_back({key, value});
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return entries;
}

bool SettingsStore::IsPersistent() const {
  return static_cast<bool>(impl_->db);
}

const fs::path& SettingsStore::FilePath() const {
  return impl_->file;
}

}  // namespace scopeline
