#include "platform/store/settings_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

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
constexpr std::string_view kMemoryOnly = "settings are kept in memory only and will not be saved";

const std::string& EmptyString() {
  static const std::string empty;
  return empty;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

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

// The name under which SetAside() kept a file: the database itself or, when only its log was
// left, that log.
fs::path KeptName(const fs::path& base) {
  if (Exists(base)) return base;
  for (std::string_view suffix : store_internal::kCompanionSuffixes) {
    if (Exists(WithSuffix(base, suffix))) return WithSuffix(base, suffix);
  }
  return base;
}

// Why checkpoints run here: a checkpoint writes the WAL back into the database and fsyncs both,
// which would stall a frame. So the game's connection has auto-checkpoint switched off, its WAL
// hook only wakes this thread, and the thread runs PASSIVE checkpoints on its own connection.
// PASSIVE never takes the write lock, so the game's commits never wait on it. The WAL restarts
// from its beginning only after a checkpoint has copied all of it: at one commit per frame this
// thread catches up between two commits. Commits in a tight loop (a benchmark) outrun it, and
// then the game thread itself checkpoints at kWalHardLimitPages so the log stays bounded.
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
    if (pages >= kWalHardLimitPages) {
      sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (pages >= kCheckpointPages) {
      static_cast<Checkpointer*>(self)->Request();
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
      sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
    lock.unlock();
    db_.Close();
  }

  Db db_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stopping_ = false;
};

// The result of opening one file and checking it.
struct Attempt {
  enum class Outcome { kOk, kDamaged, kNewer, kFailed };
  Outcome outcome = Outcome::kFailed;
  Db db;
  std::vector<SettingsStore::Entry> rows;
  int version = 0;
  std::string reason;
};

Attempt TryOpen(const fs::path& file, bool create) {
  Attempt attempt;
  std::string error;
  Db db = Db::Open(file, kGameOpenFlags | (create ? SQLITE_OPEN_CREATE : 0), error);
  if (!db) {
    attempt.outcome = create ? Attempt::Outcome::kFailed : Attempt::Outcome::kDamaged;
    attempt.reason = "it cannot be opened: " + error;
    return attempt;
  }
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    attempt.outcome = create ? Attempt::Outcome::kFailed : Attempt::Outcome::kDamaged;
    attempt.reason = "it cannot be written";
    return attempt;
  }
  // Nothing is written until the file has passed the checks, and closing it without a
  // checkpoint leaves a damaged file and its log exactly as they were.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  db.Exec("PRAGMA query_only = 1", error);
  const Inspection inspection = store_internal::Inspect(db);
  attempt.version = inspection.version;
  switch (inspection.state) {
    case Inspection::State::kDamaged:
      attempt.outcome = Attempt::Outcome::kDamaged;
      attempt.reason = inspection.reason;
      return attempt;
    case Inspection::State::kNewer:
      // Best effort: a later version may have kept the same table.
      if (!store_internal::LoadRows(db, attempt.rows, error)) attempt.rows.clear();
      attempt.outcome = Attempt::Outcome::kNewer;
      return attempt;
    case Inspection::State::kEmpty:
    case Inspection::State::kCurrent:
      break;
  }
  if (!db.Exec("PRAGMA query_only = 0", error) ||
      (inspection.version < store_internal::kSchemaVersion &&
       !store_internal::Migrate(db, inspection.version, error))) {
    attempt.outcome = Attempt::Outcome::kFailed;
    attempt.reason = error;
    return attempt;
  }
  if (!store_internal::LoadRows(db, attempt.rows, attempt.reason)) {
    attempt.outcome = Attempt::Outcome::kDamaged;
    return attempt;
  }
  attempt.outcome = Attempt::Outcome::kOk;
  attempt.db = std::move(db);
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

  std::error_code ec;
  fs::create_directories(folder, ec);
  std::error_code isDirectory;
  if (!fs::is_directory(folder, isDirectory)) {
    const std::string why = ec ? ec.message() : "it is not a folder";
    return memoryOnly("save: cannot create the save folder " + folder.string() + " (" + why +
                      "); " + std::string(kMemoryOnly));
  }
  std::string error;
  if (!store_internal::ProbeWritable(folder, error)) {
    return memoryOnly("save: cannot write to the save folder " + folder.string() + " (" + error +
                      "); " + std::string(kMemoryOnly));
  }

  // First look at the file as it lies, then open it if that says nothing against it.
  const bool exists = Exists(file);
  const bool hasLastGood = Exists(lastGood);
  const auto size = store_internal::RegularFileSize(file);
  std::string damage;
  bool restore = false;
  if (!exists) {
    if (HasLog(file, true)) {
      damage = "the file is missing but its log is still there";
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
      case Attempt::Outcome::kNewer:
        // Kept in place rather than set aside, so the newer game finds it as it left it.
        for (Entry& row : attempt.rows) {
          impl->values.emplace(std::move(row.key), std::move(row.value));
        }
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
    Db copy = Db::Open(lastGood, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, error);
    Inspection inspection;
    std::vector<Entry> rows;
    if (!copy) {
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
