#pragma once
// The persistent key-value store that holds all of the player's progress.
//
// Reads and writes go to an in-memory table at hash-map speed. Writes made during a frame are
// committed to SQLite in one transaction at the frame's flush point (CommitFrame). A committed
// frame survives the process being killed; Flush() additionally syncs to permanent storage so
// the values survive a power cut. The file lives in the save folder; a damaged file is kept
// aside, never deleted, and the store falls back to the last copy that opened cleanly.
//
// A store is used from one thread (the game's). Its own background thread only checkpoints the
// SQLite write-ahead log; nothing the game calls waits on it except the destructor, and a commit
// that finds the log at its hard limit (only commits back to back with no frame between reach it),
// which waits for that thread's checkpoint to end before it checkpoints itself.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace scopeline {

// Where the store and the platform stand-ins write their diagnostics (one line each).
using LogSink = std::function<void(std::string_view line)>;

class SettingsStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };

  // The store's file inside the save folder.
  static constexpr std::string_view kFileName = "settings.db";

  // Opens (or creates) the store in `folder`, creating the folder when missing. Never fails:
  // a damaged file is set aside and replaced by the last good copy (or an empty store), and a
  // folder that cannot be written gives a store that works in memory only. A save written by a
  // newer version of the game is left untouched: its values are read into a store that works
  // in memory only. Each of these outcomes writes one clear line to `log`.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& folder, LogSink log);

  // A store that is never written to disk (tests, and the fallback above).
  static std::unique_ptr<SettingsStore> InMemory();

  // Commits what is pending and syncs it to permanent storage.
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Missing keys, and keys that hold a value of another type, read as 0, 0.0 or "" (or `def`).
  // GetString(key) returns the stored string itself (valid until that key is next written or
  // deleted, or DeleteAll) or a static empty string. Reads allocate nothing, except that
  // GetString(key, def) returns a copy.
  int32_t GetInt(std::string_view key) const;
  int32_t GetInt(std::string_view key, int32_t def) const;
  float GetFloat(std::string_view key) const;
  float GetFloat(std::string_view key, float def) const;
  const std::string& GetString(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view def) const;
  bool HasKey(std::string_view key) const;

  // Writes are visible to the next read at once and reach the file at the next commit.
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // The frame's flush point: commits every write since the last commit in one transaction.
  // Cheap when nothing was written.
  void CommitFrame();
  // Commits what is pending and syncs it to permanent storage before returning.
  void Flush();

  // Every key, sorted by key (for the console and tests).
  std::vector<Entry> Entries() const;
  // True when the store writes to a file (false for InMemory, an unwritable folder and a save
  // from a newer version).
  bool IsPersistent() const;
  // `<folder>/settings.db`, also when the store could not use it; empty for InMemory.
  const std::filesystem::path& FilePath() const;

 private:
  struct Impl;
  explicit SettingsStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace scopeline
