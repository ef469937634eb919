#include "platform/store/save_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/files/kept_files.h"
#include "platform/store/sqlite_util.h"

namespace scopeline::store_internal {
namespace fs = std::filesystem;

using files::WithSuffix;

namespace {

bool SyncFile(const fs::path& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (!synced) error = std::strerror(errno);
  if (fd >= 0) ::close(fd);
  return synced;
}

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// SQLite's log checksum: over 32-bit words of `bytes` (a multiple of 8 long), in the byte order
// the log's magic number names, carried on from `s`.
void LogChecksum(const unsigned char* bytes, size_t size, bool bigEndian, uint32_t s[2]) {
  for (size_t i = 0; i + 8 <= size; i += 8) {
    uint32_t x0, x1;
    if (bigEndian) {
      x0 = BigEndian32(bytes + i);
      x1 = BigEndian32(bytes + i + 4);
    } else {
      std::memcpy(&x0, bytes + i, 4);
      std::memcpy(&x1, bytes + i + 4, 4);
      if constexpr (std::endian::native == std::endian::big) {
        x0 = __builtin_bswap32(x0);
        x1 = __builtin_bswap32(x1);
      }
    }
    s[0] += x0 + s[1];
    s[1] += x1 + s[0];
  }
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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  const ssize_t got = ::read(fd, bytes, sizeof bytes);
  ::close(fd);
  return got == static_cast<ssize_t>(sizeof bytes) &&
         std::memcmp(bytes, kHeader, sizeof bytes) == 0;
}

bool ProbeWritable(const fs::path& folder, std::string& error) {
  // A name of its own, so two launches probing at once never trip over each other.
  const auto probe = files::MakeScratch(folder / ".settings.db.probe", error);
  if (!probe) return false;
  ::unlink(probe->c_str());
  return true;
}

std::optional<fs::path> SetAside(const fs::path& file, std::string_view tag, std::string& error) {
  return files::KeepAside(file, error, tag, {"-wal", "-shm", "-journal"});
}

void RemoveScratch(const fs::path& file) {
  files::RemoveLeftoverScratch(file, {"-journal"});
}

std::optional<LogDamage> CheckLog(const fs::path& wal) {
  constexpr size_t kHeader = 32;
  constexpr size_t kFrameHeader = 24;
  std::string text;
  std::string why;
  if (!files::ReadAll(wal, text, why, files::kSaveFileLimit) || text.size() < kHeader) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const uint32_t magic = BigEndian32(bytes);
  const uint32_t pageSize = BigEndian32(bytes + 8);
  const bool pageSizeValid =
      pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
  if ((magic & 0xFFFFFFFEu) != 0x377F0682u || !pageSizeValid) {
    // Not a log SQLite would read at all; if it holds frames, they are lost with it.
    if (text.size() < kHeader + kFrameHeader) return std::nullopt;
    return LogDamage{"its header is not a write-ahead log header", 0, 0};
  }
  const bool bigEndian = (magic & 1u) != 0;
  const size_t frameSize = kFrameHeader + pageSize;
  const size_t frames = (text.size() - kHeader) / frameSize;
  uint32_t s[2] = {0, 0};
  LogChecksum(bytes, 24, bigEndian, s);
  const bool headerValid = s[0] == BigEndian32(bytes + 24) && s[1] == BigEndian32(bytes + 28);
  const unsigned char* salts = bytes + 16;
  auto sameLog = [&](size_t frame) {
    return std::memcmp(bytes + kHeader + frame * frameSize + 8, salts, 8) == 0;
  };
  size_t firstBad = headerValid ? frames : 0;
  for (size_t i = 0; headerValid && i < frames; ++i) {
    const unsigned char* frame = bytes + kHeader + i * frameSize;
    LogChecksum(frame, 8, bigEndian, s);
    LogChecksum(frame + kFrameHeader, pageSize, bigEndian, s);
    if (!sameLog(i) || BigEndian32(frame) == 0 || s[0] != BigEndian32(frame + 16) ||
        s[1] != BigEndian32(frame + 20)) {
      firstBad = i;
      break;
    }
  }
  // Frames after the first bad one that belong to this log are commits SQLite would drop;
  // frames of an earlier log left past the end of a restarted one are not.
  for (size_t j = firstBad + 1; j < frames; ++j) {
    if (!sameLog(j)) continue;
    const std::string where = headerValid ? "frame " + std::to_string(firstBad + 1) + " of " +
                                                std::to_string(frames) + " fails its checksum"
                                          : "its header fails its checksum";
    return LogDamage{where, headerValid ? kHeader + firstBad * frameSize : 0,
                     static_cast<int>(headerValid ? firstBad : 0)};
  }
  return std::nullopt;
}

bool CopyFilePrefix(const fs::path& from, const fs::path& to, uintmax_t bytes, std::string& error) {
  std::string text;
  if (!files::ReadAll(from, text, error, files::kSaveFileLimit)) return false;
  if (bytes < text.size()) text.resize(static_cast<size_t>(bytes));
  return files::WriteAtomically(to, text, error, 0600);
}

bool CopyDatabase(sqlite3* source, const fs::path& target, std::string& error) {
  const auto made = files::MakeScratch(target, error);
  if (!made) return false;
  const fs::path scratch = *made;
  auto removeScratch = [&scratch] {
    std::error_code ignored;
    fs::remove(scratch, ignored);
    fs::remove(WithSuffix(scratch, "-journal"), ignored);
  };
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
    removeScratch();
    return false;
  }
  std::error_code ec;
  fs::rename(scratch, target, ec);
  if (ec) {
    error = ec.message();
    removeScratch();
    return false;
  }
  files::SyncDirectory(target.parent_path());
  return true;
}

}  // namespace scopeline::store_internal
