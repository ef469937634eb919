#pragma once
// Runs the game's binary in place of a forked test child, as `BINARY MODE ARGS...`.

#include <unistd.h>

#include <string>
#include <vector>

namespace scopeline::testing {

[[noreturn]] inline void ExecGame(const char* binary, const std::string& mode,
                                  const std::vector<std::string>& args) {
  std::vector<std::string> all = {binary, mode};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(binary, argv.data());
  _exit(127);
}

}  // namespace scopeline::testing
