#include "platform/games/game_services_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

namespace scopeline::games_internal {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr size_t kMaxIdLength = 128;
constexpr std::string_view kKeptInMemory =
    "left it as it is and keeping this run's achievements and scores in memory only";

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

enum class Verdict { kGood, kDamaged, kNewer };

// Reads the whole of a regular file; false (with `why`) when it cannot be read.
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

// Checks the file's shape entry by entry; anything this build did not write is damage, so
// nothing half-understood is ever written back over the player's file.
Verdict Parse(const std::string& text, GameServicesRecords& records, std::string& why) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    why = "not valid JSON at byte " + std::to_string(e.byte);
    return Verdict::kDamaged;
  } catch (const json::exception&) {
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
  if (version->is_number_unsigned() ? version->get<uint64_t>() > kRecordsVersion
                                    : version->get<int64_t>() > kRecordsVersion) {
    why = "version " + version->dump();
    return Verdict::kNewer;
  }
  if (version->get<int64_t>() < 1) {
    why = "unknown version " + version->dump();
    return Verdict::kDamaged;
  }

  GameServicesRecords read;
  auto section = [&](const char* name, auto&& take) {
    const auto it = doc.find(name);
    if (it == doc.end()) return true;
    if (!it->is_object()) {
      why = std::string("\"") + name + "\" is not an object";
      return false;
    }
    for (const auto& [id, value] : it->items()) {
      if (auto problem = IdProblem(id)) {
        why = std::string(name) + " id '" + Printable(id) + "': " + *problem;
        return false;
      }
      if (!take(id, value)) {
        why = std::string(name) + " '" + id + "' has the value " + value.dump();
        return false;
      }
    }
    return true;
  };
  const bool good =
      section("achievements",
              [&](const std::string& id, const json& value) {
                if (!value.is_number()) return false;
                const double progress = value.get<double>();
                if (!std::isfinite(progress) || progress < 0.0) return false;
                read.achievements.emplace(id, progress);
                return true;
              }) &&
      section("leaderboards", [&](const std::string& id, const json& value) {
        if (!value.is_number_integer()) return false;
        if (value.is_number_unsigned() &&
            value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
          return false;
        }
        read.leaderboards.emplace(id, value.get<int64_t>());
        return true;
      });
  if (!good) return Verdict::kDamaged;
  records = std::move(read);
  return Verdict::kGood;
}

// Renames `file` to the first free `<file>.damaged-N`. The rename itself refuses a taken name,
// so even a copy kept by another run at the same moment is never overwritten.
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

std::optional<std::string> IdProblem(std::string_view id) {
  if (id.empty()) return "an id cannot be empty";
  if (id.size() > kMaxIdLength) return "an id is at most 128 characters long";
  for (const char c : id) {
    const bool fine = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '.' || c == '-';
    if (!fine) return "an id is made of letters, digits, '_', '.' and '-' only";
  }
  return std::nullopt;
}

std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (c < 0x20 || c > 0x7e) c = '?';
  }
  return shown;
}

std::string FormatNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

LoadOutcome LoadRecords(const fs::path& file) {
  LoadOutcome out;
  std::error_code ec;
  if (fs::symlink_status(file, ec).type() == fs::file_type::not_found) return out;

  std::string text;
  std::string why;
  std::string problem;
  if (!ReadAll(file, text, why)) {
    problem = "could not be read (" + why + ")";
  } else {
    switch (Parse(text, out.records, why)) {
      case Verdict::kGood:
        return out;
      case Verdict::kNewer:
        out.writable = false;
        out.message = "GameServices: " + file.string() +
                      " was written by a newer version of the game (" + why + "); " +
                      std::string(kKeptInMemory);
        return out;
      case Verdict::kDamaged:
        problem = "is damaged (" + why + ")";
        break;
    }
  }

  std::string error;
  if (const auto kept = KeepAside(file, error)) {
    out.message = "GameServices: " + file.string() + " " + problem + "; kept it as " +
                  kept->string() + " and started with no achievements or scores";
  } else {
    out.writable = false;
    out.message = "GameServices: " + file.string() + " " + problem +
                  " and could not be kept aside (" + error + "); " + std::string(kKeptInMemory);
  }
  return out;
}

bool SaveRecords(const fs::path& file, const GameServicesRecords& records, std::string& error) {
  std::string text;
  try {
    json doc = {{"version", kRecordsVersion},
                {"achievements", json::object()},
                {"leaderboards", json::object()}};
    for (const auto& [id, progress] : records.achievements)
      doc["achievements"][id] = progress;
    for (const auto& [id, score] : records.leaderboards)
      doc["leaderboards"][id] = score;
    text = doc.dump(2) + "\n";
  } catch (const json::exception& e) {
    error = e.what();
    return false;
  }

  std::error_code ec;
  if (!file.parent_path().empty()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      error = ec.message();
      return false;
    }
  }
  const fs::path scratch = WithSuffix(file, ".tmp");
  const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = ErrnoMessage(errno);
    return false;
  }
  bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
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

}  // namespace scopeline::games_internal
