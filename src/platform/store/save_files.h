#pragma once
// File-level operations on the save folder: checking it can be written, keeping damaged files
// aside under names that never collide, and writing database copies atomically.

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

// fsync()s a directory so that renames and creations inside it survive a power cut.
void SyncDirectory(const std::filesystem::path& folder);

// Renames `file` and its companion files to `<file>.<tag>-YYYYMMDD-HHMMSS`, adding -2, -3, ...
// when a name (or one of its companions) is taken, so an earlier copy is never overwritten.
// Returns the new name of `file`, or nullopt (with `error`) when nothing could be moved. The
// companions keep their suffix, so SQLite can still open the kept copy with its log.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file,
                                              std::string_view tag, std::string& error);

// Removes a leftover scratch database (and its journal) from an interrupted copy.
void RemoveScratch(const std::filesystem::path& file);

// Writes the whole of `source` to `target` with the backup API: first into `<target>.tmp`,
// synced and in rollback-journal mode so the copy is one self-contained file, then renamed
// over `target`. `target` is never seen half written.
bool CopyDatabase(sqlite3* source, const std::filesystem::path& target, std::string& error);

}  // namespace scopeline::store_internal
