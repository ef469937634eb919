/*
 * Decides whether a settings database can be used, gives an empty one its table, and turns rows
 * into typed values and back. Inspect comes first, and the version it finds tells Migrate where to
 * start; LoadRows then checks each row, because Inspect compares only the column names and the key
 * position. BindValue and LoadRows are two halves of one encoding, so a change to either needs the
 * matching change in the other.
 */
#include "platform/store/save_schema.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/files/kept_files.h"

namespace scopeline::store_internal {
namespace {

// Keys and messages end up in one log line: keep them short and free of control characters.
std::string Printable(std::string_view text) {
  return files::Excerpt(text, 120);
}

const char* TypeName(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "integer";
    case SQLITE_FLOAT:
      return "real";
    case SQLITE_TEXT:
      return "text";
    case SQLITE_BLOB:
      return "blob";
    default:
      return "null";
  }
}

// Reads the first column of the first row; a query that yields no row counts as a failure, so use
// it only for queries that return one.
bool StepInt(const Db& db, const char* sql, int64_t& value, std::string& error) {
  Statement statement = Statement::Prepare(db.get(), sql, error);
  if (!statement) return false;
  if (statement.Step() != SQLITE_ROW) {
    error = db.ErrorMessage();
    return false;
  }
  value = sqlite3_column_int64(statement.get(), 0);
  return true;
}

// A REAL that a float32 was stored as: finite values must convert back without loss.
bool DecodeReal(double stored, float& value) {
  // Ruled out before the cast, as converting a finite double beyond float's range is undefined;
  // infinities go on and are accepted below. A stored 0.5 survives the round trip, while
  // 16777217.0 becomes 16777216 and is refused.
  if (std::isfinite(stored) && std::fabs(stored) > FLT_MAX) return false;
  value = static_cast<float>(stored);
  return static_cast<double>(value) == stored || std::isinf(stored);
}

}  // namespace

std::string VersionPragma() {
  return "PRAGMA user_version = " + std::to_string(kSchemaVersion);
}

bool IsBusy(const Db& db) {
  // The low byte is the primary code, so extended codes count too: SQLITE_BUSY_SNAPSHOT, 517,
  // gives 517 & 0xff = 5, which is SQLITE_BUSY.
  const int rc = sqlite3_errcode(db.get()) & 0xff;
  return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

Inspection Inspect(const Db& db) {
  Inspection result;
  // Call this straight after the failing step: IsBusy reads the connection's latest error code,
  // which another call on `db` would replace.
  auto damaged = [&result, &db](std::string reason) {
    result.state = IsBusy(db) ? Inspection::State::kBusy : Inspection::State::kDamaged;
    result.reason = Printable(reason);
    return result;
  };
  std::string error;
  {
    Statement check = Statement::Prepare(db.get(), "PRAGMA integrity_check", error);
    if (!check) return damaged(error);
    if (check.Step() != SQLITE_ROW) return damaged(db.ErrorMessage());
    const std::string_view verdict = check.ColumnText(0);
    if (verdict != "ok") return damaged("integrity check failed: " + std::string(verdict));
  }
  int64_t version = 0;
  int64_t tables = 0;
  if (!StepInt(db, "PRAGMA user_version", version, error)) return damaged(error);
  if (!StepInt(db, "SELECT count(*) FROM sqlite_schema", tables, error)) return damaged(error);
  result.version = static_cast<int>(version);
  // SQLite gives a new database user_version 0, so the table count has to tell an empty file from
  // a foreign one.
  if (version == 0) {
    if (tables != 0) return damaged("it has tables but no schema version");
    result.state = Inspection::State::kEmpty;
    return result;
  }
  if (version < 0) return damaged("unknown schema version " + std::to_string(version));
  if (version > kSchemaVersion) {
    result.state = Inspection::State::kNewer;
    return result;
  }

  // A missing table gives no rows here rather than an error, so the first Step below catches it.
  // `pk` is the column's 1-based place in the primary key, or 0 outside it.
  Statement columns = Statement::Prepare(
      db.get(), "SELECT name, pk FROM pragma_table_info('settings') ORDER BY cid", error);
  if (!columns) return damaged(error);
  constexpr std::pair<std::string_view, int> kExpected[] = {{"key", 1}, {"kind", 0}, {"value", 0}};
  for (const auto& [name, pk] : kExpected) {
    if (columns.Step() != SQLITE_ROW || columns.ColumnText(0) != name ||
        sqlite3_column_int(columns.get(), 1) != pk) {
      return damaged("the settings table is missing or laid out wrongly");
    }
  }
  if (columns.Step() != SQLITE_DONE) return damaged("the settings table has extra columns");
  result.state = Inspection::State::kCurrent;
  return result;
}

bool Migrate(const Db& db, int fromVersion, std::string& error) {
  // Takes the write lock at once, so another writer is met here, before anything has changed and
  // with nothing to roll back.
  if (!db.Exec("BEGIN IMMEDIATE", error)) return false;
  bool ok = true;
  if (fromVersion < 1) {
    ok = db.Exec(
        "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
        "WITHOUT ROWID",
        error);
  }
  // Each later version adds one step here, run when fromVersion is below it, that converts the
  // rows of the version before; the version number is raised last, in the same transaction.
  ok = ok && db.Exec(VersionPragma().c_str(), error);
  ok = ok && db.Exec("COMMIT", error);
  // The rollback reports into a string of its own, so `error` still names the step that failed.
  if (!ok) {
    std::string ignored;
    db.Exec("ROLLBACK", ignored);
  }
  return ok;
}

// On false, `loaded` may already hold the rows read before the failure; the caller has to discard
// them.
bool LoadRows(const Db& db, LoadedRows& loaded, std::string& reason) {
  std::string error;
  Statement select = Statement::Prepare(db.get(), "SELECT key, kind, value FROM settings", error);
  if (!select) {
    reason = Printable(error);
    return false;
  }
  sqlite3_stmt* s = select.get();
  int rc;
  while ((rc = select.Step()) == SQLITE_ROW) {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
      reason = "a key is not text";
      return false;
    }
    const std::string_view key = select.ColumnText(0);
    const int64_t kind = sqlite3_column_int64(s, 1);
    // Taken before the value is read, because SQLite leaves a column's type undefined once an
    // accessor has converted it.
    const int valueType = sqlite3_column_type(s, 2);
    SettingsStore::Value value;
    bool wellFormed = sqlite3_column_type(s, 1) == SQLITE_INTEGER;
    if (wellFormed && kind == static_cast<int64_t>(Kind::kInt)) {
      const int64_t stored = sqlite3_column_int64(s, 2);
      // Compared as 64 bits before narrowing, so 2147483648 is listed as unreadable instead of
      // wrapping to a negative int.
      wellFormed = valueType == SQLITE_INTEGER && stored >= std::numeric_limits<int32_t>::min() &&
                   stored <= std::numeric_limits<int32_t>::max();
      value = static_cast<int32_t>(stored);
    } else if (wellFormed && kind == static_cast<int64_t>(Kind::kFloat)) {
      float decoded = 0.0f;
      if (valueType == SQLITE_FLOAT) {
        wellFormed = DecodeReal(sqlite3_column_double(s, 2), decoded);
      } else {
        // Only NaN bits are accepted as an integer: 2143289344 (0x7FC00000) loads, while
        // 1065353216, the bits of 1.0f, is refused because that value belongs in a REAL.
        const int64_t bits = sqlite3_column_int64(s, 2);
        wellFormed = valueType == SQLITE_INTEGER && bits >= 0 &&
                     bits <= std::numeric_limits<uint32_t>::max();
        decoded = std::bit_cast<float>(static_cast<uint32_t>(bits));
        wellFormed = wellFormed && std::isnan(decoded);
      }
      value = decoded;
    } else if (wellFormed && kind == static_cast<int64_t>(Kind::kString)) {
      wellFormed = valueType == SQLITE_TEXT;
      value = std::string(select.ColumnText(2));
    } else {
      wellFormed = false;
    }
    if (!wellFormed) {
      // One value a hand edit spoiled says nothing against the rest of the file.
      loaded.unreadable.push_back("key \"" + Printable(key) + "\" (kind " + std::to_string(kind) +
                                  ", " + TypeName(valueType) + " value)");
      continue;
    }
    // The key is copied because its view points into the current row, which the next Step
    // invalidates.
    loaded.rows.push_back({std::string(key), std::move(value)});
  }
  // The loop also ends on an error, so only SQLITE_DONE proves that the whole table was read.
  if (rc != SQLITE_DONE) {
    reason = Printable(db.ErrorMessage());
    return false;
  }
  return true;
}

// Parameter 1, the key, is left for the caller to bind before running the statement.
void BindValue(const Statement& upsert, const SettingsStore::Value& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) {
    upsert.BindInt(2, static_cast<int>(Kind::kInt));
    upsert.BindInt(3, *i);
  } else if (const auto* f = std::get_if<float>(&value)) {
    upsert.BindInt(2, static_cast<int>(Kind::kFloat));
    if (std::isnan(*f)) {
      // Kept unsigned because LoadRows refuses negative bits: the NaN 0xFFC00000 is passed as
      // 4290772992.
      upsert.BindInt(3, std::bit_cast<uint32_t>(*f));
    } else {
      upsert.BindDouble(3, *f);
    }
  } else {
    upsert.BindInt(2, static_cast<int>(Kind::kString));
    upsert.BindText(3, std::get<std::string>(value));
  }
}

}  // namespace scopeline::store_internal
