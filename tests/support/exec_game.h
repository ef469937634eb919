#pragma once
// Starts one of the project's own binaries from a test: the game in place of a forked test child
// (`BINARY MODE ARGS...`), or a helper program by posix_spawn. In an ARM build run under
// emulation (SCOPELINE_TEST_EMULATOR) the binary is an ARM one, which only the emulator can
// start: `EMULATOR -L / BINARY ARGS...`.

#include <unistd.h>

#include <string>
#include <vector>

namespace scopeline::testing {

// The command line that runs `binary` with `args`; its first word is the program to execute.
inline std::vector<std::string> CommandFor(const std::string& binary,
                                           const std::vector<std::string>& args) {
#ifdef SCOPELINE_TEST_EMULATOR
  std::vector<std::string> all = {SCOPELINE_TEST_EMULATOR, "-L", "/", binary};
#else
  std::vector<std::string> all = {binary};
#endif
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

// `command` as an argv for exec or posix_spawn; valid while `command` lives unchanged.
inline std::vector<char*> ArgvOf(std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (std::string& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

[[noreturn]] inline void ExecGame(const char* binary, const std::string& mode,
                                  const std::vector<std::string>& args) {
  std::vector<std::string> with = {mode};
  with.insert(with.end(), args.begin(), args.end());
  std::vector<std::string> command = CommandFor(binary, with);
  std::vector<char*> argv = ArgvOf(command);
  execv(argv[0], argv.data());
  _exit(127);
}

}  // namespace scopeline::testing
