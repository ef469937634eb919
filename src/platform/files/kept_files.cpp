#include "platform/files/kept_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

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

void SyncDirectory(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool ReadAll(const fs::path& file, std::string& text, std::string& why) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  if (!fs::is_regular_file(status)) {
    why = "it is not a regular file";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = ErrnoMessage(errno);
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    why = "reading it failed";
    return false;
  }
  return true;
}

std::optional<fs::path> KeepAside(const fs::path& file, std::string& error) {
  for (int n = 1; n <= 10000; ++n) {
    const fs::path to = WithSuffix(file, ".damaged-" + std::to_string(n));
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      SyncDirectory(file.parent_path());
      return to;
    }
    if (errno == EEXIST) continue;
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system without no-replace renames: look first, then rename.
      std::error_code ec;
      if (fs::exists(fs::symlink_status(to, ec))) continue;
      fs::rename(file, to, ec);
      if (!ec) {
        SyncDirectory(file.parent_path());
        return to;
      }
      error = ec.message();
      return std::nullopt;
    }
    error = ErrnoMessage(errno);
    return std::nullopt;
  }
  error = "no free name to keep it under";
  return std::nullopt;
}

namespace {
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
}  // namespace

bool WriteAtomically(const fs::path& file, std::string_view text, std::string& error, mode_t mode) {
  std::error_code ec;
  if (!file.parent_path().empty()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      error = ec.message();
      return false;
    }
  }
  const fs::path scratch = WithSuffix(file, ".tmp");
  const int fd =
      ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) {
    error = ErrnoMessage(errno);
    return false;
  }
  // A scratch file left by an earlier run keeps its old mode through O_TRUNC.
  bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  if (!written) error = ErrnoMessage(errno);
  if (::close(fd) != 0 && written) {
    written = false;
    error = ErrnoMessage(errno);
  }
  if (written && ::rename(scratch.c_str(), file.c_str()) != 0) {
    written = false;
    error = ErrnoMessage(errno);
  }
  if (!written) {
    ::unlink(scratch.c_str());
    return false;
  }
  SyncDirectory(file.parent_path());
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

Verdict OpenVersionedJson(const std::string& text, int64_t newestVersion, nlohmann::json& doc,
                          std::string& why) {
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

}  // namespace scopeline::files
