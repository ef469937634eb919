#pragma once
// The engine's log kept line by line, and frames run one after another, for every test that
// watches an engine.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace scopeline::testing {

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

}  // namespace scopeline::testing
