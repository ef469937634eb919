#pragma once
// The files of the save folder: the store's database and the small files the platform
// stand-ins keep there (game services, notifications, push). One set of helpers for all of
// them: files are read whole and only when they are regular files, written so they are never
// seen half written, kept aside when damaged under a name that never overwrites an earlier
// copy, and the folder itself belongs to one running game at a time.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace scopeline::files {

std::string ErrnoMessage(int error);
// `path` with `suffix` added to its file name ("a.json" + ".tmp").
std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix);
// Whether anything (a dangling link included) is at `path`.
bool Exists(const std::filesystem::path& path);
// fsync()s a folder so that renames and creations inside it survive a power cut; an empty path
// is the current folder.
void SyncDirectory(const std::filesystem::path& folder);

// `text` cut to `limit` bytes (with "..." when cut) and with every byte that is not printable
// ASCII shown as '?': safe to put in one log line whatever a file held.
std::string Excerpt(std::string_view text, size_t limit = 64);

// Why `path` is not a regular file (after following links), or nothing when it is one or
// nothing is there. A FIFO, a device or a socket in place of a save would hang or mislead a
// read, so callers treat these as damage.
std::optional<std::string> NotARegularFile(const std::filesystem::path& path);

// The most each kind of file the game reads may hold: several times the largest it ever
// writes or ships, so that a file of another kind (or a huge one) in its place is refused
// before it takes the device's memory.
inline constexpr size_t kKeptFileLimit = size_t{4} << 20;     // a stand-in's kept JSON file
inline constexpr size_t kIndexFileLimit = size_t{4} << 20;    // the picture atlas's index
inline constexpr size_t kPageFileLimit = size_t{64} << 20;    // one PNG page of the atlas
inline constexpr size_t kFontFileLimit = size_t{64} << 20;    // one font
inline constexpr size_t kSaveFileLimit = size_t{1} << 30;     // the store's database and journal

// The one reader of every file the game reads: opens `file` without blocking (a FIFO put in
// its place never waits for a writer), checks on the opened file that it is a regular file and
// holds at most `limit` bytes, then reads it whole. False (with `why`, a short phrase such as
// "it is not a regular file" or "it holds 3 GB, more than such a file ever does") otherwise.
bool ReadAll(const std::filesystem::path& file, std::string& text, std::string& why,
             size_t limit);

// The one naming scheme for damaged copies: `<file>.<tag>-N`, the first N from 1 whose name is
// free together with `<name><companion>` for each of `companions`. Names kept by earlier
// versions (`.damaged-YYYYMMDD-HHMMSS`) never collide with these and stay as they are.
// Renames `file` and each `<file><companion>` that exists (companions first, so a log never
// lies beside a missing database) with renames that refuse a taken name, so a copy kept by
// another run at the same moment is never overwritten. Returns the new name of `file` (which
// need not itself have existed), or nothing (with `error`) when nothing could be moved; a
// failure half way moves everything back.
std::optional<std::filesystem::path> KeepAside(
    const std::filesystem::path& file, std::string& error, std::string_view tag = "damaged",
    std::initializer_list<std::string_view> companions = {});

// Creates a new empty scratch file `<target>.tmp-XXXXXX` (mode 0600) beside `target`, with a
// name no other process can be using. Nothing, with `error`, on failure.
std::optional<std::filesystem::path> MakeScratch(const std::filesystem::path& target,
                                                 std::string& error);
// Removes scratch files of `target` left by a run that was killed while writing: the old fixed
// `<target>.tmp` and every `<target>.tmp-XXXXXX`, with `companions` of each. Only the game that
// owns the save folder may call it.
void RemoveLeftoverScratch(const std::filesystem::path& target,
                           std::initializer_list<std::string_view> companions = {});

// Writes `text` to `file` through a synced scratch file of `mode` renamed over it, creating the
// folder (private to the user) when missing. False (with `error`) on failure, leaving the
// previous file as it was.
bool WriteAtomically(const std::filesystem::path& file, std::string_view text, std::string& error,
                     mode_t mode = 0600);

// Creates `folder` and any missing parents with mode 0700 (the player's saves are theirs alone);
// folders that already exist keep their mode. False (with `error`) when it is not a folder
// afterwards.
bool CreatePrivateFolder(const std::filesystem::path& folder, std::string& error);

// Whether `text` is valid UTF-8.
bool ValidUtf8(std::string_view text);

// What a kept file's text turned out to be.
enum class Verdict { kGood, kDamaged, kNewer };

// Opens a stand-in's kept file (game services, notifications, push): removes the scratch
// files a killed run left, reads the file, has `parse` judge its text, and keeps a damaged or
// unreadable one aside. Every outcome but a good or missing file gives one line for the log
// in `line`, in the words of `words`.
struct KeptFileWords {
  std::string_view service;    // "Notifications"
  std::string_view freshStart;  // after "kept it as NAME and ": "started with no notifications"
  std::string_view newer;       // the rest of the line for a newer file, after "...game (v); "
  std::string_view stuck;       // the rest of the line when it could not be kept aside
};
enum class KeptFile {
  kMissing,   // nothing there: start afresh and write it
  kGood,      // `parse` took it
  kNewer,     // a later version's file, left as it is: do not write over it
  kSetAside,  // damaged or unreadable, now kept aside: start afresh and write it
  kStuck,     // damaged or unreadable and still in place: do not write over it
};
KeptFile OpenKeptFile(const std::filesystem::path& file, const KeptFileWords& words,
                      const std::function<Verdict(const std::string& text, std::string& why)>& parse,
                      std::string& line);
// How deep arrays and objects may nest in a kept file; none of ours goes past 4.
inline constexpr int kMaxJsonDepth = 64;
// Opens a kept file's text as a JSON object with a "version" from 1 to `newestVersion`: kGood
// with `doc` filled, kNewer for a file of a later version of the game (left alone), kDamaged
// otherwise, also for values nested deeper than kMaxJsonDepth and for any byte after the
// value but white space (the NULs a cut-short write leaves included); `why` says what is wrong in a
// short line.
Verdict OpenVersionedJson(const std::string& text, int64_t newestVersion, nlohmann::json& doc,
                          std::string& why);
// A JSON value for a log line: numbers, booleans, null, empty lists and short strings as
// written, a longer string as a short excerpt in quotes, any other array or object by its kind
// and size. Never walks into the value, so
// any value is safe to describe.
std::string Describe(const nlohmann::json& value);

// Ownership of a save folder for one running game: an exclusive lock on `<folder>/.lock`, held
// as long as this object lives (and dropped by the system when the process dies, so a killed
// game never leaves its folder locked).
class FolderLock {
 public:
  static constexpr std::string_view kFileName = ".lock";

  // What Acquire found.
  enum class Outcome { kAcquired, kInUse, kFailed };

  // Takes the lock of `folder` (which must exist), waiting up to `waitMs` for a game that is
  // closing to let go. kInUse when another running game still holds it. A lock file that
  // cannot be used (a folder, a FIFO or a link in its place, a file this player may not open)
  // is never taken as free: what is in the way is kept aside under `.lock.unusable-N` and a
  // new lock file made, or, when nothing can be made there, the folder itself is locked; either
  // way kAcquired with `error` set to one line saying so for the log. kFailed (with `error`)
  // when no lock at all can be taken: the caller must not use the folder.
  static Outcome Acquire(const std::filesystem::path& folder, int waitMs, FolderLock& lock,
                         std::string& error);

  FolderLock() = default;
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace scopeline::files
