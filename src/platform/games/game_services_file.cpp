/*
 * Turns the player's records into one versioned JSON object and back. LoadRecords hands Parse to
 * the kept-file helper as a callback, and the way the file opened decides whether this run may
 * write to it. SaveRecords builds the whole text first and only then replaces the file. IdProblem
 * serves both the parser and the sandbox's reports, so an id accepted in a report is also accepted
 * when the file is read back.
 */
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

#include "platform/files/kept_files.h"

namespace scopeline::games_internal {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using files::Describe;
using files::Excerpt;

constexpr size_t kMaxIdLength = 128;
constexpr std::string_view kKeptInMemory =
    "left it as it is and keeping this run's achievements and scores in memory only";
using files::Verdict;

// Checks the file's shape entry by entry; anything this build did not write is damage, so
// nothing half-understood is ever written back over the player's file.
Verdict Parse(const std::string& text, GameServicesRecords& records, std::string& why) {
  json doc;
  if (const Verdict v = files::OpenVersionedJson(text, kRecordsVersion, doc, why);
      v != Verdict::kGood) {
    return v;
  }

  // A member this build does not know came from somewhere else; refusing the file keeps it
  // whole (aside) rather than writing it back without that member.
  for (const auto& item : doc.items()) {
    const std::string& key = item.key();
    if (key != "version" && key != "achievements" && key != "leaderboards") {
      why = "the file has an unknown member \"" + Excerpt(key) + "\"";
      return Verdict::kDamaged;
    }
  }

  // Filled apart from the caller's records and moved over them only at the end, so a file that
  // goes wrong halfway leaves them as they were.
  GameServicesRecords read;
  // An absent section counts as empty. The first bad id or value ends the check, with `why`
  // already set.
  auto section = [&](const char* name, auto&& take) {
    const auto it = doc.find(name);
    if (it == doc.end()) return true;
    if (!it->is_object()) {
      why = std::string("\"") + name + "\" is not an object";
      return false;
    }
    for (const auto& [id, value] : it->items()) {
      if (auto problem = IdProblem(id)) {
        why = std::string(name) + " id '" + Excerpt(id) + "': " + *problem;
        return false;
      }
      if (!take(id, value)) {
        why = std::string(name) + " '" + Excerpt(id) + "' has the value " + Describe(value);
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
        // Non-negative JSON integers are held unsigned, so one above the signed range must be
        // caught before the conversion: 9223372036854775807 is kept, 9223372036854775808 would not
        // fit and counts as damage.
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
}  // namespace

std::optional<std::string> IdProblem(std::string_view id) {
  if (id.empty()) return "an id cannot be empty";
  if (id.size() > kMaxIdLength) return "an id is at most 128 characters long";
  // Compares plain byte ranges, whatever the locale, so each byte of a non-ASCII letter is
  // refused.
  for (const char c : id) {
    const bool fine = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '.' || c == '-';
    if (!fine) return "an id is made of letters, digits, '_', '.' and '-' only";
  }
  return std::nullopt;
}

std::string Printable(std::string_view text) {
  return files::Excerpt(text, 128);
}

// At most six significant digits, for display only: 99.5 gives "99.5", 1234567 gives
// "1.23457e+06". The save file gets the double itself through the JSON library.
std::string FormatNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

LoadOutcome LoadRecords(const fs::path& file) {
  LoadOutcome out;
  const files::KeptFileWords words{"GameServices", "started with no achievements or scores",
                                   kKeptInMemory, kKeptInMemory};
  const files::KeptFile opened = files::OpenKeptFile(
      file, words,
      [&](const std::string& text, std::string& why) { return Parse(text, out.records, why); },
      out.message);
  // These two outcomes switch saving off for the run; after any other, the next change may write
  // to the path.
  out.writable = opened != files::KeptFile::kNewer && opened != files::KeptFile::kStuck;
  return out;
}

bool SaveRecords(const fs::path& file, const GameServicesRecords& records, std::string& error) {
  std::string text;
  try {
    // The sections start as explicit empty objects, so one without entries is written as {} and
    // not as null, which Parse would refuse.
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

  return files::WriteAtomically(file, text, error);
}

}  // namespace scopeline::games_internal
