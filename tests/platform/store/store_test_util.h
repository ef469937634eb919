#pragma once
// Shared helpers for the store's tests: a scratch folder, a log sink that keeps its lines, and
// whole-file reads and writes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/store/settings_store.h"
#include "support/temp_folder.h"

namespace scopeline::testing {

// Collects what the store logs.
class LogCapture {
 public:
  LogSink Sink() {
    return [lines = lines_](std::string_view line) { lines->emplace_back(line); };
  }
  const std::vector<std::string>& lines() const { return *lines_; }
  std::string Joined() const {
    std::string all;
    for (const std::string& line : *lines_)
      all += line + "\n";
    return all;
  }

 private:
  std::shared_ptr<std::vector<std::string>> lines_ = std::make_shared<std::vector<std::string>>();
};

// The names in `folder` that start with `prefix`, sorted.
inline std::vector<std::string> NamesStartingWith(const std::filesystem::path& folder,
                                                  std::string_view prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace scopeline::testing
