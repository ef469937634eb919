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
#include "support/engine_log.h"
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

// The permission bits of `path`.
inline unsigned ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

}  // namespace scopeline::testing
