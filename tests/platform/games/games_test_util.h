#pragma once
// Shared helpers for the sandbox platform's tests: a scratch save folder, the engine's log kept
// line by line, callbacks that write down when and where they ran, and file reads and writes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/games/sandbox_game_services.h"
#include "support/engine_log.h"
#include "support/temp_folder.h"

namespace scopeline::testing {

// Writes down each call of the callbacks it makes: the outcome, the frame and the thread.
class Answers {
 public:
  struct Call {
    bool ok;
    uint64_t frame;
    std::thread::id thread;
  };
  explicit Answers(const Engine& engine) : engine_(engine) {}
  GameServicesClient::Callback Callback() {
    return [this](bool ok) {
      calls.push_back({ok, engine_.frameCount(), std::this_thread::get_id()});
    };
  }
  std::vector<Call> calls;

 private:
  const Engine& engine_;
};

// Enough frames for any answer of the sandbox to arrive (one second of game).
inline void Settle(Engine& engine) {
  RunFrames(engine, engine.fps());
}

// Signs the sandbox in on a device with a network.
inline void SignIn(Engine& engine, SandboxGameServices& sandbox) {
  sandbox.Authenticate({});
  Settle(engine);
  ASSERT_TRUE(sandbox.IsAuthenticated());
}

// How many live objects carry `name`, active or not.
inline int CountNamed(const Engine& engine, std::string_view name) {
  int n = 0;
  engine.ForEachObject([&](GameObject& o) {
    n += o.name == name ? 1 : 0;
    return true;
  });
  return n;
}

}  // namespace scopeline::testing
