#pragma once
// Shared helpers for the tests of notifications and push messages: a scratch save folder, the
// engine's log kept line by line, an engine on a fixed device clock, and file reads and writes.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/engine/engine.h"
#include "support/temp_folder.h"

namespace scopeline::testing {

// Where every test's device clock starts.
inline LocalDateTime StartOfTests() {
  return LocalDateTime{2024, 3, 10, 9, 30, 0, 0};
}

inline EngineConfig ConfigAtStart() {
  EngineConfig config;
  config.clockStart = StartOfTests();
  return config;
}

inline constexpr int64_t kTicksPerHour = 3600 * LocalDateTime::kTicksPerSecond;

// Keeps every line the engine logs.
class LogCapture : public EngineObserver {
 public:
  void OnLog(std::string_view line) override { lines.emplace_back(line); }
  // The lines that contain `part`.
  std::vector<std::string> With(std::string_view part) const {
    std::vector<std::string> found;
    for (const std::string& l : lines) {
      if (l.find(part) != std::string::npos) found.push_back(l);
    }
    return found;
  }
  std::vector<std::string> lines;
};

inline void RunFrames(Engine& engine, int frames) {
  for (int i = 0; i < frames; ++i)
    engine.Frame();
}

// The permission bits of `path`.
inline unsigned ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

}  // namespace scopeline::testing
