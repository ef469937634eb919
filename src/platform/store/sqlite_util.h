#pragma once
// Thin RAII wrappers over the SQLite C API, used only inside the store.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace scopeline::store_internal {

// Owns one connection; closing it is the destructor's job.
class Db {
 public:
  Db() = default;
  explicit Db(sqlite3* db) : db_(db) {}
  ~Db() { Close(); }
  Db(Db&& other) noexcept : db_(other.Release()) {}
  Db& operator=(Db&& other) noexcept;
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  // Opens `path` with `flags` (SQLITE_OPEN_*). On failure returns a closed Db and sets `error`.
  static Db Open(const std::filesystem::path& path, int flags, std::string& error);

  sqlite3* get() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }
  sqlite3* Release() noexcept;
  void Close() noexcept;

  // Runs SQL text that binds nothing (pragmas and schema). Sets `error` on failure.
  bool Exec(const char* sql, std::string& error) const;
  // The last error of this connection, as SQLite words it.
  std::string ErrorMessage() const;

 private:
  sqlite3* db_ = nullptr;
};

// Owns one prepared statement. Reset() after each use keeps it ready for the next.
class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(Statement&& other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Prepares `sql` as a statement that lives as long as this object. Sets `error` on failure.
  static Statement Prepare(sqlite3* db, const char* sql, std::string& error);

  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

  void BindText(int index, std::string_view text) const;
  void BindInt(int index, int64_t value) const;
  void BindDouble(int index, double value) const;
  // Steps once and returns SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() const { return sqlite3_step(stmt_); }
  // Steps to the end and resets; returns SQLITE_DONE on success.
  int Run() const;
  void Reset() const;

  std::string_view ColumnText(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace scopeline::store_internal
