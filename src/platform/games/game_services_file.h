#pragma once
// The sandbox platform's own save file: what the player earned on the platform (achievement
// progress and best leaderboard scores), apart from the game's SettingsStore.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace scopeline::games_internal {

// What the platform keeps per player.
struct GameServicesRecords {
  std::map<std::string, double, std::less<>> achievements;   // id -> highest progress
  std::map<std::string, int64_t, std::less<>> leaderboards;  // id -> best score

  bool operator==(const GameServicesRecords&) const = default;
};

// The version this build writes; a file with a higher one came from a newer game.
inline constexpr int kRecordsVersion = 1;

// Why `id` cannot name an entry on the platform, or nullopt when it can. Ids are what the
// game's content calls its entries: 1 to 128 letters, digits, '_', '.' or '-'.
std::optional<std::string> IdProblem(std::string_view id);

// `text` with every byte that is not printable ASCII shown as '?', cut to 128 bytes, for
// one-line log messages.
std::string Printable(std::string_view text);

// A number as short plain text ("40", "99.5", "nan").
std::string FormatNumber(double value);

struct LoadOutcome {
  GameServicesRecords records;
  // False when the file must be left alone this run (a newer version's file, or a damaged one
  // that could not be moved out of the way): the records then live in memory only.
  bool writable = true;
  // One line for the log when something was wrong with the file; empty otherwise.
  std::string message;
};

// Reads `file`. A missing file gives empty records. A damaged or unreadable one is renamed to
// `<file>.damaged-N` (the first N that is free, so an earlier copy is never overwritten) and
// the records start empty.
LoadOutcome LoadRecords(const std::filesystem::path& file);

// Writes `records` to `file` atomically: a synced `<file>.tmp` renamed over it, so the file is
// never seen half written. Creates the folder when missing. False (with `error`) on failure,
// leaving the previous file as it was.
bool SaveRecords(const std::filesystem::path& file, const GameServicesRecords& records,
                 std::string& error);

}  // namespace scopeline::games_internal
