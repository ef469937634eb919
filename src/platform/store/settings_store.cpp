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

// Whether a -wal (or also a -journal) with content lies beside the database: beside a missing or
// empty database it belongs to some other state of the file, and SQLite would silently discard
// it or apply it to the wrong file.
bool HasLog(const fs::path& file, bool orJournal) {
  for (std::string_view suffix : {"-wal", "-journal"}) {
    if (suffix == "-journal" && !orJournal) break;
    const auto size = store_internal::RegularFileSize(WithSuffix(file, suffix));
    if (size.value_or(0) > 0) return true;
  }
  return false;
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
  std::vector<SettingsStore::Entry> rows;
  int version = 0;
  std::string reason;
};

// Inspects the file behind `db`: false with the outcome set when it is busy, damaged or from a
// newer version (whose rows are read as far as they can be); true when it can be used, with
// `empty` telling whether it still needs its schema.
bool Judge(const Db& db, Attempt& attempt, bool& empty) {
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
      if (!store_internal::LoadRows(db, attempt.rows, error)) attempt.rows.clear();
      attempt.outcome = Attempt::Outcome::kNewer;
      return false;
    case Inspection::State::kEmpty:
    case Inspection::State::kCurrent:
      break;
  }
  empty = inspection.state == Inspection::State::kEmpty;
  return true;
}

// Reads every row into `attempt`: `outcome` when they are well formed; otherwise busy (another
// program holds the file) or damaged, with no rows.
bool ReadRows(const Db& db, Attempt& attempt, Attempt::Outcome outcome) {
  if (!store_internal::LoadRows(db, attempt.rows, attempt.reason)) {
    attempt.rows.clear();
    attempt.outcome =
        store_internal::IsBusy(db) ? Attempt::Outcome::kBusy : Attempt::Outcome::kDamaged;
    return false;
  }
  attempt.outcome = outcome;
  return true;
}

// Checks and reads a file opened for reading only. kReadOnly with its rows when it is intact.
Attempt ReadOnly(Db db, Attempt attempt) {
  bool empty = false;
  if (!Judge(db, attempt, empty)) return attempt;
  if (empty) {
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
    if (attempt.outcome != Attempt::Outcome::kDamaged || HasLog(file, true)) return attempt;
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
  bool empty = false;
  if (!Judge(db, attempt, empty)) return attempt;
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

}  // namespace

struct SettingsStore::Impl {
  ~Impl() { Close(); }

  static std::unique_ptr<Impl> OpenIn(const fs::path& folder, const LogSink& log);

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
  const fs::path& file = impl->file;
  const fs::path lastGood = WithSuffix(file, ".lastgood");
  auto memoryOnly = [&impl](const std::string& line) {
    impl->Log(line);
    return std::move(impl);
  };

  auto keepRows = [&impl](std::vector<Entry>& rows) {
    for (Entry& row : rows) {
      impl->values.emplace(std::move(row.key), std::move(row.value));
    }
  };
  // An intact save that cannot be written: its progress is read and played on in memory.
  auto readOnly = [&](Attempt& read, const std::string& why) {
    keepRows(read.rows);
    return memoryOnly("save: " + why +
                      "; read the saved progress from settings.db and left it as "
                      "it is; changes from now on are kept in memory only and will not be saved");
  };
  auto busy = [&](const std::string& why) {
    return memoryOnly("save: settings.db is in use by another program (" + why +
                      "); left it as it is; " + std::string(kMemoryOnly));
  };

  std::string error;
  if (!files::CreatePrivateFolder(folder, error)) {
    return memoryOnly("save: cannot create the save folder " + folder.string() + " (" + error +
                      "); " + std::string(kMemoryOnly));
  }
  if (!store_internal::ProbeWritable(folder, error)) {
    const std::string why =
        "cannot write to the save folder " + folder.string() + " (" + error + ")";
    if (Exists(file) && !NotRegular(file)) {
      Attempt read = TryReadOnly(file);
      if (read.outcome == Attempt::Outcome::kReadOnly) return readOnly(read, why);
      if (read.outcome == Attempt::Outcome::kBusy) return busy(read.reason);
    }
    return memoryOnly("save: " + why + "; " + std::string(kMemoryOnly));
  }
  // Only the game that owns the folder opens the store, so scratch files are a killed run's.
  store_internal::RemoveScratch(file);
  store_internal::RemoveScratch(lastGood);

  // First look at the file as it lies, then open it if that says nothing against it.
  const bool exists = Exists(file);
  const bool hasLastGood = Exists(lastGood);
  const auto size = store_internal::RegularFileSize(file);
  std::string damage;
  std::string logLine;  // said when the write-ahead log had to be kept aside
  bool restore = false;
  if (const auto why = NotRegular(file); why && exists) {
    damage = *why;
  } else if (!exists) {
    if (HasLog(file, true)) {
      damage = "the file is missing but its log is still there";
    } else if (why) {
      damage = *why;
    } else {
      restore = hasLastGood;
    }
  } else if (size == 0u) {
    // A rollback journal beside an empty file is a first open that was cut short; SQLite drops
    // it. A WAL is never written before the file has its schema.
    if (hasLastGood || HasLog(file, false)) damage = "the file is empty";
  } else if (!store_internal::HasDatabaseHeader(file)) {
    // Said before SQLite opens it, which would already rebuild the -shm index of a foreign log.
    damage = "file is not a database";
  } else if (const auto logDamage = store_internal::CheckLog(WithSuffix(file, "-wal"))) {
    // SQLite would drop every commit from the broken frame on without a word. The file and its
    // whole log are kept as they are; the game goes on with the file and the frames before it.
    const auto aside = store_internal::SetAside(file, "damaged", error);
    if (!aside) {
      return memoryOnly("save: the log of settings.db is damaged (" + logDamage->reason +
                        ") and could not be kept aside (" + error + "); " +
                        std::string(kMemoryOnly));
    }
    logLine = "save: the log of settings.db is damaged (" + logDamage->reason +
              ", so the commits after it cannot be trusted); kept the file as " + aside->string() +
              " with its log beside it and went on with " +
              (logDamage->trustedFrames == 0
                   ? std::string("the file alone")
                   : "the file and the log's " + std::to_string(logDamage->trustedFrames) +
                         " frames before the damage");
    std::string copyError;
    const bool copied =
        store_internal::CopyFilePrefix(*aside, file, fs::file_size(*aside), copyError) &&
        (logDamage->trustedBytes == 0 ||
         store_internal::CopyFilePrefix(WithSuffix(*aside, "-wal"), WithSuffix(file, "-wal"),
                                        logDamage->trustedBytes, copyError));
    if (!copied) {
      store_internal::RemoveScratch(file);
      std::error_code ignored;
      fs::remove(file, ignored);
      fs::remove(WithSuffix(file, "-wal"), ignored);
      logLine += " (which could not be copied back: " + copyError + ")";
      restore = hasLastGood;
      logLine += restore ? "; " : ", so started with empty settings";
    }
  }

  Attempt attempt;
  if (damage.empty() && !restore) {
    attempt = TryOpen(file, !exists);
    switch (attempt.outcome) {
      case Attempt::Outcome::kOk:
        break;
      case Attempt::Outcome::kDamaged:
        damage = attempt.reason;
        break;
      case Attempt::Outcome::kReadOnly:
        if (!logLine.empty()) impl->Log(logLine);
        return readOnly(attempt, "settings.db cannot be written");
      case Attempt::Outcome::kBusy:
        if (!logLine.empty()) impl->Log(logLine);
        return busy(attempt.reason);
      case Attempt::Outcome::kNewer:
        // Kept in place rather than set aside, so the newer game finds it as it left it.
        keepRows(attempt.rows);
        return memoryOnly("save: settings.db was written by a newer version of the game (schema " +
                          std::to_string(attempt.version) + ", this build knows " +
                          std::to_string(store_internal::kSchemaVersion) +
                          "); left it untouched and read what it could; " +
                          std::string(kMemoryOnly));
      case Attempt::Outcome::kFailed:
        return memoryOnly("save: cannot open " + file.string() + " (" + attempt.reason + "); " +
                          std::string(kMemoryOnly));
    }
  }
  if (!logLine.empty()) impl->Log(logLine);

  // The one line that says what happened to the save before it could be used.
  std::string line;
  if (!damage.empty()) {
    const auto aside = store_internal::SetAside(file, "damaged", error);
    if (!aside) {
      return memoryOnly("save: settings.db is damaged (" + damage +
                        ") and could not be kept aside (" + error + "); " +
                        std::string(kMemoryOnly));
    }
    line = "save: settings.db is damaged (" + damage + "); kept it as " + KeptName(*aside).string();
    restore = hasLastGood;
    line += restore ? " and " : " and started with empty settings (there is no earlier good copy)";
  } else if (restore) {
    line = "save: settings.db is missing; ";
  }

  if (restore) {
    const auto lastGoodKind = files::NotARegularFile(lastGood);
    Db copy;
    if (!lastGoodKind) copy = Db::Open(lastGood, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, error);
    Inspection inspection;
    std::vector<Entry> rows;
    if (lastGoodKind) {
      inspection.reason = *lastGoodKind;
    } else if (!copy) {
      inspection.reason = "it cannot be opened: " + error;
    } else {
      inspection = store_internal::Inspect(copy);
      if (inspection.state == Inspection::State::kCurrent &&
          !store_internal::LoadRows(copy, rows, inspection.reason)) {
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
    } else {
      copy.Close();
      const bool newer = inspection.state == Inspection::State::kNewer;
      const std::string problem =
          newer ? "is from a newer version" : "is damaged too (" + inspection.reason + ")";
      const auto aside = store_internal::SetAside(lastGood, newer ? "newer" : "damaged", error);
      line += "started with empty settings: the last good copy " + problem +
              (aside ? "; kept it as " + aside->string() : "");
    }
  }

  if (!attempt.db) {
    attempt = TryOpen(file, true);
    if (attempt.outcome != Attempt::Outcome::kOk) {
      return memoryOnly((line.empty() ? "save: " : line + "; then ") + "cannot open " +
                        file.string() + " (" + attempt.reason + "); " + std::string(kMemoryOnly));
    }
  }
  if (!line.empty()) impl->Log(line);

  impl->db = std::move(attempt.db);
  if (!impl->Configure(std::move(attempt.rows), error)) {
    impl->Disconnect();
    impl->Log("save: cannot prepare " + file.string() + " for writing (" + error + "); " +
              std::string(kMemoryOnly));
    return impl;
  }
  // Something other than a file in the copy's place would stop every later copy.
  if (const auto why = files::NotARegularFile(lastGood)) {
    const auto aside = store_internal::SetAside(lastGood, "damaged", error);
    impl->Log(
        "save: settings.db.lastgood is damaged (" + *why + "); " +
        (aside ? "kept it as " + aside->string() : "could not keep it aside (" + error + ")"));
  }
  if (!store_internal::CopyDatabase(impl->db.get(), lastGood, error)) {
    impl->Log("save: could not write the last good copy " + lastGood.string() + " (" + error + ")");
  }
  return impl;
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
