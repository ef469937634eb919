#pragma once
// The small files the platform stand-ins keep in the save folder (game services, notifications,
// push): read whole, written so they are never seen half written, and kept aside when damaged
// under a name that never overwrites an earlier copy.

#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace scopeline::files {

std::string ErrnoMessage(int error);
// `path` with `suffix` added to its file name ("a.json" + ".tmp").
std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix);
// fsync()s a folder so that renames and creations inside it survive a power cut.
void SyncDirectory(const std::filesystem::path& folder);
// Reads the whole of a regular file; false (with `why`) when it cannot be read.
bool ReadAll(const std::filesystem::path& file, std::string& text, std::string& why);
// Renames `file` to the first free `<file>.damaged-N`; the rename refuses a taken name, so even a
// copy kept by another run at the same moment is never overwritten. The new name, or nothing
// (with `error`).
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file,
                                               std::string& error);
// Writes `text` to `file` through a synced `<file>.tmp` of `mode` renamed over it, creating the
// folder when missing. False (with `error`) on failure, leaving the previous file as it was.
bool WriteAtomically(const std::filesystem::path& file, std::string_view text, std::string& error,
                     mode_t mode = 0644);
// Whether `text` is valid UTF-8.
bool ValidUtf8(std::string_view text);

// What a kept file's text turned out to be.
enum class Verdict { kGood, kDamaged, kNewer };
// Opens a kept file's text as a JSON object with a "version" from 1 to `newestVersion`: kGood
// with `doc` filled, kNewer for a file of a later version of the game (left alone), kDamaged
// otherwise; `why` says what is wrong.
Verdict OpenVersionedJson(const std::string& text, int64_t newestVersion, nlohmann::json& doc,
                          std::string& why);

}  // namespace scopeline::files
