/*
 * Wraps SQLite's C handles so that each connection or prepared statement has one owner, and turns
 * failures into error text. A failed open or prepare gives back an empty wrapper and fills
 * `error`, so callers test the object itself. A statement is prepared once, then bound, run and
 * reset again and again; bound text is not copied, so it has to stay alive until the run ends.
 */
#include "platform/store/sqlite_util.h"

#include <utility>

namespace scopeline::store_internal {

Db& Db::operator=(Db&& other) noexcept {
  if (this != &other) {
    Close();
    db_ = other.Release();
  }
  return *this;
}

Db Db::Open(const std::filesystem::path& path, int flags, std::string& error) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // SQLite can hand back a handle even when the open fails, so its message is read first and
    // then it is closed; closing null does nothing.
    sqlite3_close(db);
    return Db();
  }
  sqlite3_extended_result_codes(db, 1);
  return Db(db);
}

sqlite3* Db::Release() noexcept {
  return std::exchange(db_, nullptr);
}

void Db::Close() noexcept {
  // Statements are owned elsewhere and finalized first; sqlite3_close_v2 copes if one is not.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool Db::Exec(const char* sql, std::string& error) const {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message != nullptr ? message : ErrorMessage();
  sqlite3_free(message);
  return false;
}

std::string Db::ErrorMessage() const {
  return db_ != nullptr ? sqlite3_errmsg(db_) : "no database";
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

Statement Statement::Prepare(sqlite3* db, const char* sql, std::string& error) {
  Statement statement;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement.stmt_, nullptr) !=
      SQLITE_OK) {
    error = sqlite3_errmsg(db);
    sqlite3_finalize(statement.stmt_);
    statement.stmt_ = nullptr;
  }
  return statement;
}

void Statement::BindText(int index, std::string_view text) const {
  // SQLITE_STATIC: the text outlives the statement's next step, which is all SQLite needs.
  sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void Statement::BindInt(int index, int64_t value) const {
  sqlite3_bind_int64(stmt_, index, value);
}

void Statement::BindDouble(int index, double value) const {
  sqlite3_bind_double(stmt_, index, value);
}

int Statement::Run() const {
  int rc = Step();
  while (rc == SQLITE_ROW)
    rc = Step();
  // The result code is already saved, so the reset cannot change what the caller gets.
  Reset();
  return rc;
}

void Statement::Reset() const {
  sqlite3_reset(stmt_);
  // sqlite3_reset keeps the bindings, so without this the statement would still point at the
  // caller's old text.
  sqlite3_clear_bindings(stmt_);
}

std::string_view Statement::ColumnText(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (text == nullptr) return {};
  // The length is asked for after the text, since fetching the text may convert the value and
  // change its size. The view lasts only until the statement is next stepped, reset or finalized.
  return {text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}

}  // namespace scopeline::store_internal
