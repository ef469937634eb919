#include "platform/store/save_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include "platform/store/sqlite_util.h"

namespace scopeline::store_internal {
namespace fs = std::filesystem;

namespace {

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// True when neither `name` nor any of its companion names is in use.
bool NameIsFree(const fs::path& name) {
  if (Exists(name)) return false;
  for (std::string_view suffix : kCompanionSuffixes) {
    if (Exists(WithSuffix(name, suffix))) return false;
  }
  return true;
}

bool SyncFile(const fs::path& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (!synced) error = std::strerror(errno);
  if (fd >= 0) ::close(fd);
  return synced;
}

}  // namespace

std::optional<uintmax_t> RegularFileSize(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  return size;
}

bool HasDatabaseHeader(const fs::path& path) {
  constexpr char kHeader[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
  char bytes[sizeof kHeader] = {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t got = ::read(fd, bytes, sizeof bytes);
  ::close(fd);
  return got == static_cast<ssize_t>(sizeof bytes) &&
         std::memcmp(bytes, kHeader, sizeof bytes) == 0;
}

bool ProbeWritable(const fs::path& folder, std::string& error) {
  const fs::path probe = folder / ".settings.db.probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

void SyncDirectory(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::optional<fs::path> SetAside(const fs::path& file, std::string_view tag, std::string& error) {
  fs::path base = file;
  base += ".";
  base += tag;
  base += "-";
  base += Timestamp();
  fs::path name = base;
  for (int n = 2; !NameIsFree(name); ++n) {
    if (n > 10000) {
      error = "no free name to keep it under";
      return std::nullopt;
    }
    name = WithSuffix(base, "-" + std::to_string(n));
  }

  // Companions first: a stray log left beside a missing database would be discarded by SQLite.
  std::vector<std::pair<fs::path, fs::path>> moved;
  auto move = [&](const fs::path& from, const fs::path& to) {
    if (!Exists(from)) return true;
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
      error = ec.message();
      return false;
    }
    moved.emplace_back(from, to);
    return true;
  };
  bool ok = true;
  for (std::string_view suffix : kCompanionSuffixes) {
    ok = ok && move(WithSuffix(file, suffix), WithSuffix(name, suffix));
  }
  ok = ok && move(file, name);
  if (!ok) {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      std::error_code ignored;
      fs::rename(it->second, it->first, ignored);
    }
    return std::nullopt;
  }
  if (moved.empty()) {
    error = "there was nothing to move";
    return std::nullopt;
  }
  SyncDirectory(file.parent_path());
  return name;
}

void RemoveScratch(const fs::path& file) {
  std::error_code ignored;
  fs::remove(file, ignored);
  for (std::string_view suffix : kCompanionSuffixes)
    fs::remove(WithSuffix(file, suffix), ignored);
}

bool CopyDatabase(sqlite3* source, const fs::path& target, std::string& error) {
  const fs::path scratch = WithSuffix(target, ".tmp");
  RemoveScratch(scratch);
  const bool written = [&] {
    Db copy = Db::Open(scratch, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    // A scratch file needs no journal and no syncs on the way: it is synced once, whole, and
    // takes the target's name only then.
    if (!copy || !copy.Exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", error)) {
      return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source, "main");
    if (backup == nullptr) {
      error = copy.ErrorMessage();
      return false;
    }
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
      error = sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished);
      return false;
    }
    // The backup copies the source's WAL flag; a rollback-mode copy needs no -wal/-shm to open.
    return copy.Exec("PRAGMA journal_mode = DELETE", error);
  }();
  if (!written || !SyncFile(scratch, error)) {
    RemoveScratch(scratch);
    return false;
  }
  std::error_code ec;
  fs::rename(scratch, target, ec);
  if (ec) {
    error = ec.message();
    RemoveScratch(scratch);
    return false;
  }
  SyncDirectory(target.parent_path());
  return true;
}

}  // namespace scopeline::store_internal
