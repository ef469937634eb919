#pragma once
// File-level operations on the store's files: checking the folder can be written, keeping
// damaged files aside, checking a write-ahead log, and writing database copies atomically.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace scopeline::store_internal {

// SQLite's companion files of a database, which move together with it.
inline constexpr std::string_view kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// The size of `path`, or nullopt when there is no such regular file.
std::optional<uintmax_t> RegularFileSize(const std::filesystem::path& path);

// True when `path` starts with the 16 bytes every SQLite database file starts with.
bool HasDatabaseHeader(const std::filesystem::path& path);

// Creates and removes a scratch file in `folder`; false (with `error`) if that is not possible.
bool ProbeWritable(const std::filesystem::path& folder, std::string& error);

// Keeps `file` and its companion files aside as `<file>.<tag>-N` (the save folder's one naming
// scheme, files::KeepAside), never over an earlier copy. Returns the new name of `file`, or
// nullopt (with `error`) when nothing could be moved. The companions keep their suffix, so
// SQLite can still open the kept copy with its log.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file,
                                              std::string_view tag, std::string& error);

// Removes leftover scratch copies of `target` (and their journals) from an interrupted copy.
void RemoveScratch(const std::filesystem::path& file);

// What a write-ahead log holds that the database will not take.
struct LogDamage {
  std::string reason;      // for the log line: which frame is broken
  uintmax_t trustedBytes;  // the log's length up to the first frame that cannot be trusted
  int trustedFrames;       // the frames before it
};
// Checks the frames of the write-ahead log `wal` the way SQLite reads them back. A log whose
// frames are valid up to its end, or up to a torn tail (the frames of one last write cut short,
// which SQLite rightly drops), gives nothing. A frame that fails its checksum (or a header that
// fails its own) while frames of the same log follow it is damage: SQLite would silently
// discard those later commits.
std::optional<LogDamage> CheckLog(const std::filesystem::path& wal);

// Copies the first `bytes` of `from` to `to` through a scratch file renamed over it.
bool CopyFilePrefix(const std::filesystem::path& from, const std::filesystem::path& to,
                    uintmax_t bytes, std::string& error);

// Writes the whole of `source` to `target` with the backup API: first into a scratch file,
// synced and in rollback-journal mode so the copy is one self-contained file, then renamed
// over `target`. `target` is never seen half written.
bool CopyDatabase(sqlite3* source, const std::filesystem::path& target, std::string& error);

}  // namespace scopeline::store_internal
