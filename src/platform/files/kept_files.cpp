#include "platform/files/kept_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace scopeline::files {

namespace fs = std::filesystem;

std::string ErrnoMessage(int error) {
  return std::error_code(error, std::generic_category()).message();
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

void SyncDirectory(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string Excerpt(std::string_view text, size_t limit) {
  std::string shown(text.substr(0, limit));
  for (char& c : shown) {
    if (c < 0x20 || c > 0x7e) c = '?';
  }
  if (text.size() > limit) shown += "...";
  return shown;
}

namespace {

std::string KindName(const struct stat&) {
  return "it is not a regular file";
}

std::string SizeText(uintmax_t bytes) {
  if (bytes >= (uintmax_t{1} << 30)) return std::to_string(bytes >> 30) + " GB";
  if (bytes >= (uintmax_t{1} << 20)) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// rename() that never replaces: 0, or the errno. Falls back to look-then-rename on a file
// system without no-replace renames.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (Exists(to)) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::optional<std::string> NotARegularFile(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;  // missing: nothing in the way
  if (S_ISREG(st.st_mode)) return std::nullopt;
  return KindName(st);
}

bool ReadAll(const fs::path& file, std::string& text, std::string& why, size_t limit) {
  // O_NONBLOCK: opening a FIFO put in the file's place must not wait for a writer. Whatever
  // the path names is judged on the opened file, so nothing swapped in between can get past.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = ErrnoMessage(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = ErrnoMessage(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = KindName(st);
    ::close(fd);
    return false;
  }
  if (static_cast<uintmax_t>(st.st_size) > limit) {
    why = "it holds " + SizeText(static_cast<uintmax_t>(st.st_size)) +
          ", more than such a file ever does (" + SizeText(limit) + ")";
    ::close(fd);
    return false;
  }
  text.clear();
  text.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = "reading it failed (" + ErrnoMessage(errno) + ")";
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (text.size() + static_cast<size_t>(n) > limit) {
      why = "it grew past " + SizeText(limit) + " while it was read";
      ::close(fd);
      return false;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

std::optional<fs::path> KeepAside(const fs::path& file, std::string& error, std::string_view tag,
                                  std::initializer_list<std::string_view> companions) {
  const std::string base = file.string() + "." + std::string(tag) + "-";
  for (int n = 1; n <= 10000; ++n) {
    const fs::path name = base + std::to_string(n);
    bool free = !Exists(name);
    for (std::string_view suffix : companions)
      free = free && !Exists(WithSuffix(name, suffix));
    if (!free) continue;

    std::vector<std::pair<fs::path, fs::path>> moved;
    int failure = 0;
    auto move = [&](const fs::path& from, const fs::path& to) {
      if (failure != 0 || !Exists(from)) return;
      failure = RenameNoReplace(from, to);
      if (failure == 0) moved.emplace_back(from, to);
    };
    for (std::string_view suffix : companions)
      move(WithSuffix(file, suffix), WithSuffix(name, suffix));
    move(file, name);
    if (failure != 0) {
      for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        ::rename(it->second.c_str(), it->first.c_str());
      if (failure == EEXIST) continue;  // taken by another run just now: try the next name
      error = ErrnoMessage(failure);
      return std::nullopt;
    }
    if (moved.empty()) {
      error = "there was nothing to move";
      return std::nullopt;
    }
    SyncDirectory(file.parent_path());
    return name;
  }
  error = "no free name to keep it under";
  return std::nullopt;
}

std::optional<fs::path> MakeScratch(const fs::path& target, std::string& error) {
  std::string pattern = target.string() + ".tmp-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // mode 0600, a name nobody else has
  if (fd < 0) {
    error = ErrnoMessage(errno);
    return std::nullopt;
  }
  ::close(fd);
  return fs::path(pattern);
}

void RemoveLeftoverScratch(const fs::path& target,
                           std::initializer_list<std::string_view> companions) {
  const std::string fixed = target.filename().string() + ".tmp";
  std::vector<fs::path> leftovers;
  std::error_code ec;
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool scratch =
        name == fixed || (name.size() == fixed.size() + 7 && name.starts_with(fixed + "-"));
    if (scratch) leftovers.push_back(it->path());
  }
  for (const fs::path& leftover : leftovers) {
    std::error_code ignored;
    fs::remove(leftover, ignored);
    for (std::string_view suffix : companions)
      fs::remove(WithSuffix(leftover, suffix), ignored);
  }
}

bool WriteAtomically(const fs::path& file, std::string_view text, std::string& error, mode_t mode) {
  if (!file.parent_path().empty() && !CreatePrivateFolder(file.parent_path(), error)) return false;
  const auto scratch = MakeScratch(file, error);
  if (!scratch) return false;
  const int fd = ::open(scratch->c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  bool written = fd >= 0 && ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  if (!written) error = ErrnoMessage(errno);
  if (fd >= 0 && ::close(fd) != 0 && written) {
    written = false;
    error = ErrnoMessage(errno);
  }
  if (written && ::rename(scratch->c_str(), file.c_str()) != 0) {
    written = false;
    error = ErrnoMessage(errno);
  }
  if (!written) {
    ::unlink(scratch->c_str());
    return false;
  }
  SyncDirectory(file.parent_path());
  return true;
}

bool CreatePrivateFolder(const fs::path& folder, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  // Parents first, each made 0700 whatever the umask; mkdir applies the umask, so chmod after.
  fs::path at;
  for (const fs::path& part : folder) {
    at /= part;
    if (fs::is_directory(at, ec)) continue;
    if (::mkdir(at.c_str(), 0700) == 0) {
      ::chmod(at.c_str(), 0700);
    } else if (errno != EEXIST) {
      error = ErrnoMessage(errno);
      return false;
    }
  }
  if (!fs::is_directory(folder, ec)) {
    error = "it is not a folder";
    return false;
  }
  return true;
}

bool ValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t len = 0;
    char32_t c = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b >> 5) == 0x6) {
      len = 2;
      c = b & 0x1F;
    } else if ((b >> 4) == 0xE) {
      len = 3;
      c = b & 0x0F;
    } else if ((b >> 3) == 0x1E) {
      len = 4;
      c = b & 0x07;
    } else {
      return false;
    }
    if (i + len > text.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + k]);
      if ((cont & 0xC0) != 0x80) return false;
      c = (c << 6) | (cont & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not UTF-8.
    const char32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    i += len;
  }
  return true;
}

namespace {
// The byte at which arrays and objects first nest deeper than kMaxJsonDepth, if they do. Text
// inside strings does not count; malformed text is left for the parser to name.
std::optional<size_t> TooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}
}  // namespace

Verdict OpenVersionedJson(const std::string& text, int64_t newestVersion, nlohmann::json& doc,
                          std::string& why) {
  if (const auto at = TooDeepAt(text)) {
    why = "values nest deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " +
          std::to_string(*at);
    return Verdict::kDamaged;
  }
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    why = "not valid JSON at byte " + std::to_string(e.byte);
    return Verdict::kDamaged;
  } catch (const nlohmann::json::exception&) {
    why = "not valid JSON";
    return Verdict::kDamaged;
  }
  // The parser stops at a NUL as at the end of the text, so a value followed by the NULs of a
  // write cut short would pass for whole. JSON text never holds a raw NUL, not even in a string.
  if (const size_t nul = text.find('\0'); nul != std::string::npos) {
    why = "a NUL byte at byte " + std::to_string(nul);
    return Verdict::kDamaged;
  }
  if (!doc.is_object()) {
    why = "not a JSON object";
    return Verdict::kDamaged;
  }
  const auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer()) {
    why = "no version number";
    return Verdict::kDamaged;
  }
  if (version->is_number_unsigned()
          ? version->get<uint64_t>() > static_cast<uint64_t>(newestVersion)
          : version->get<int64_t>() > newestVersion) {
    why = "version " + version->dump();
    return Verdict::kNewer;
  }
  if (version->get<int64_t>() < 1) {
    why = "unknown version " + version->dump();
    return Verdict::kDamaged;
  }
  return Verdict::kGood;
}

KeptFile OpenKeptFile(const fs::path& file, const KeptFileWords& words,
                      const std::function<Verdict(const std::string& text, std::string& why)>& parse,
                      std::string& line) {
  line.clear();
  RemoveLeftoverScratch(file);
  if (!Exists(file)) return KeptFile::kMissing;

  const std::string head = std::string(words.service) + ": " + file.string();
  std::string text;
  std::string why;
  std::string problem;
  if (!ReadAll(file, text, why, kKeptFileLimit)) {
    problem = "could not be read (" + why + ")";
  } else {
    switch (parse(text, why)) {
      case Verdict::kGood:
        return KeptFile::kGood;
      case Verdict::kNewer:
        line = head + " was written by a newer version of the game (" + why + "); " +
               std::string(words.newer);
        return KeptFile::kNewer;
      case Verdict::kDamaged:
        problem = "is damaged (" + why + ")";
        break;
    }
  }
  std::string error;
  if (const auto kept = KeepAside(file, error)) {
    line = head + " " + problem + "; kept it as " + kept->string() + " and " +
           std::string(words.freshStart);
    return KeptFile::kSetAside;
  }
  line = head + " " + problem + " and could not be kept aside (" + error + "); " +
         std::string(words.stuck);
  return KeptFile::kStuck;
}

std::string Describe(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::array:
      if (value.empty()) return "[]";
      return "an array of " + std::to_string(value.size()) + " items";
    case nlohmann::json::value_t::object:
      if (value.empty()) return "{}";
      return "an object of " + std::to_string(value.size()) + " members";
    case nlohmann::json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      if (text.size() <= 40 && ValidUtf8(text)) return Excerpt(value.dump(), 48);
      return "\"" + Excerpt(text, 40) + "\"";
    }
    case nlohmann::json::value_t::binary:
      return "binary data";
    default:
      return value.dump();  // a number, a boolean or null: short by nature
  }
}

// ---- the folder's lock ----

namespace {

enum class LockTry { kHeld, kBusy, kUnusable };

// One try at `<folder>/.lock`, never waiting: kHeld with `fd` locked, kBusy when another game
// holds it, kUnusable (with `why`) when whatever is at that name cannot be opened and locked.
LockTry TryLockFile(const fs::path& file, int& fd, std::string& why) {
  // O_NONBLOCK: whatever is in the lock file's place must not hold up the launch. O_NOFOLLOW:
  // a link is not our lock file, wherever it points. A lock file that cannot be written (a
  // read-only folder) still takes a lock when opened for reading.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    const int first = errno;
    fd = ::open(file.c_str(), O_RDONLY | kFlags);
    if (fd < 0 && errno == ENOENT) errno = first;  // nothing there, and it cannot be made
  }
  if (fd < 0) {
    why = errno == ELOOP ? "it is a link" : errno == EISDIR ? "it is a folder" : ErrnoMessage(errno);
    return LockTry::kUnusable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "it is a folder" : S_ISFIFO(st.st_mode) ? "it is a FIFO"
                                                                         : "it is not a regular file";
    ::close(fd);
    fd = -1;
    return LockTry::kUnusable;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const bool busy = errno == EWOULDBLOCK;
    if (!busy) why = "it cannot be locked (" + ErrnoMessage(errno) + ")";
    ::close(fd);
    fd = -1;
    return busy ? LockTry::kBusy : LockTry::kUnusable;
  }
  return LockTry::kHeld;
}

// flock() on `fd`, retried until `deadline`: 0, EWOULDBLOCK when still held by another, or the
// errno that says it cannot be taken at all.
int LockUntil(int fd, std::chrono::steady_clock::time_point deadline) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return errno;
    if (std::chrono::steady_clock::now() >= deadline) return EWOULDBLOCK;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

}  // namespace

FolderLock::Outcome FolderLock::Acquire(const fs::path& folder, int waitMs, FolderLock& lock,
                                        std::string& error) {
  error.clear();
  const fs::path file = folder / kFileName;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  int fd = -1;
  std::string why;
  LockTry tried;
  while ((tried = TryLockFile(file, fd, why)) == LockTry::kBusy) {
    if (std::chrono::steady_clock::now() >= deadline) return Outcome::kInUse;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  auto take = [&lock](int held) {
    lock = FolderLock();
    lock.fd_ = held;
    return Outcome::kAcquired;
  };
  if (tried == LockTry::kHeld) return take(fd);

  // The lock file cannot be used: it is never taken as free. Whoever mends it holds the folder
  // itself first, so two games that both found it unusable never each make a lock of their own.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  if (dir < 0) {
    error = "its lock file " + file.string() + " cannot be used (" + why +
            ") and the folder itself cannot be locked (" + ErrnoMessage(errno) + ")";
    return Outcome::kFailed;
  }
  if (const int failure = LockUntil(dir, deadline); failure != 0) {
    ::close(dir);
    if (failure == EWOULDBLOCK) return Outcome::kInUse;
    error = "its lock file " + file.string() + " cannot be used (" + why +
            ") and the folder itself cannot be locked (" + ErrnoMessage(failure) + ")";
    return Outcome::kFailed;
  }
  // Another game may have mended it while this one waited for the folder.
  tried = TryLockFile(file, fd, why);
  if (tried != LockTry::kUnusable) {
    ::close(dir);
    return tried == LockTry::kHeld ? take(fd) : Outcome::kInUse;
  }
  // What is in the way is kept, not removed: a folder, a link or a file of another user's.
  std::string keptError;
  if (Exists(file)) {
    if (const auto kept = KeepAside(file, keptError, "unusable")) {
      tried = TryLockFile(file, fd, keptError);
      if (tried != LockTry::kUnusable) {
        ::close(dir);
        if (tried == LockTry::kBusy) return Outcome::kInUse;
        error = "its lock file " + file.string() + " could not be used (" + why + "); kept it as " +
                kept->string() + " and made a new one";
        return take(fd);
      }
    }
  }
  // Nothing can be put in its place (a read-only folder, say): the folder's own lock, held for
  // the whole run, keeps every other game of this version out.
  error = "its lock file " + file.string() + " cannot be used (" + why +
          "); the folder itself is locked instead";
  return take(dir);
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

}  // namespace scopeline::files
