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

bool ReadAll(const fs::path& file, std::string& text, std::string& why) {
  if (auto kind = NotARegularFile(file)) {
    why = std::move(*kind);
    return false;
  }
  // O_NONBLOCK: opening a FIFO put in the file's place must not wait for a writer.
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
  text.clear();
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

FolderLock::Outcome FolderLock::Acquire(const fs::path& folder, int waitMs, FolderLock& lock,
                                        std::string& error) {
  const fs::path file = folder / kFileName;
  // O_NONBLOCK: whatever is in the lock file's place must not hold up the launch. A lock file
  // that cannot be written (a read-only folder) still takes a lock when opened for reading.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | kFlags);
  if (fd < 0) {
    error = "cannot open its lock file " + file.string() + " (" + ErrnoMessage(errno) + ")";
    return Outcome::kFailed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "its lock file " + file.string() + " is not a regular file";
    ::close(fd);
    return Outcome::kFailed;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      error = "cannot lock " + file.string() + " (" + ErrnoMessage(errno) + ")";
      ::close(fd);
      return Outcome::kFailed;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return Outcome::kInUse;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  lock = FolderLock();
  lock.fd_ = fd;
  return Outcome::kAcquired;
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
