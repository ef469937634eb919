#pragma once
// The layout of settings.db, its version, and how a file is checked before it is trusted.
//
// Version 1: one table, `settings(key TEXT PRIMARY KEY, kind INTEGER, value) WITHOUT ROWID`.
// `value` has no declared type, so SQLite keeps each value exactly as bound:
//   kind 1 (int)    INTEGER in the int32 range
//   kind 2 (float)  REAL holding a float32 exactly; a NaN (which SQLite cannot store as REAL)
//                   is kept as an INTEGER holding its 32 bits
//   kind 3 (string) TEXT (the bytes as written, embedded NULs included)

#include <string>
#include <vector>

#include "platform/store/settings_store.h"
#include "platform/store/sqlite_util.h"

namespace scopeline::store_internal {

// The schema version this build writes (PRAGMA user_version).
inline constexpr int kSchemaVersion = 1;

enum class Kind : int { kInt = 1, kFloat = 2, kString = 3 };

inline constexpr char kUpsertSql[] =
    "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
inline constexpr char kDeleteOneSql[] = "DELETE FROM settings WHERE key = ?1";
inline constexpr char kDeleteAllSql[] = "DELETE FROM settings";

struct Inspection {
  enum class State {
    kEmpty,    // a new database without tables: needs the schema
    kCurrent,  // version kSchemaVersion or older with the expected layout
    kNewer,    // written by a later version of the game: read, never written
    kDamaged,  // unreadable, corrupt, or not laid out as any version we know
    kBusy,     // another program holds the file locked: nothing can be said of it yet
  };
  State state = State::kDamaged;
  int version = 0;
  std::string reason;  // why it is damaged, in words for the log
};

// Whether the last call on `db` failed because another connection holds the file (busy or
// locked), which never says anything about the file's health.
bool IsBusy(const Db& db);

// Checks that the file behind `db` opens, passes PRAGMA integrity_check and carries a schema
// this build understands. Reads only.
Inspection Inspect(const Db& db);

// Brings a file from `fromVersion` (0 = empty) to kSchemaVersion in one transaction.
bool Migrate(const Db& db, int fromVersion, std::string& error);

// What LoadRows read from a file.
struct LoadedRows {
  std::vector<SettingsStore::Entry> rows;
  // A row whose value this build cannot read as its kind (a hand edit writing 3.4e38 into a
  // float, text into an int, an unknown kind) is left out, so its key reads as its default; each
  // is described here ("key "x" (kind 2, real value)"). The row stays in the file until the
  // game writes that key again.
  std::vector<std::string> unreadable;
};

// Reads every row. False (with `reason`) when the table cannot be read through, or a key is not
// text: that is a damaged file, not one bad value.
bool LoadRows(const Db& db, LoadedRows& loaded, std::string& reason);

// "PRAGMA user_version = <kSchemaVersion>". Run again on a current file it still rewrites the
// header page: the write that lets Flush() sync a log that holds only unsynced earlier commits.
std::string VersionPragma();

// Binds `value` as parameters 2 (kind) and 3 (value) of kUpsertSql.
void BindValue(const Statement& upsert, const SettingsStore::Value& value);

}  // namespace scopeline::store_internal
