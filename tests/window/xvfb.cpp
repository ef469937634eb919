#include "xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace scopeline::test {

bool Xvfb::Start(std::string& why) {
  int fds[2];
  if (pipe(fds) != 0) {
    why = "no pipe";
    return false;
  }
  pid_ = fork();
  if (pid_ < 0) {
    why = "cannot fork";
    return false;
  }
  if (pid_ == 0) {
    close(fds[0]);
    // The server goes with the test program however it ends, and keeps quiet.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2560x1440x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // A missing Xvfb closes the pipe at once; a running one on a busy machine may take its time,
  // and giving up on it would skip the tests rather than fail them.
  while (number.find('\n') == std::string::npos && poll(&p, 1, 120'000) > 0) {
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    why = "Xvfb did not start (is the package xvfb installed?)";
    return false;
  }
  number.resize(number.find('\n'));
  display_ = ":" + number;
  setenv("DISPLAY", display_.c_str(), 1);
  // Mesa offers more than ES 3.0 (3.2 and its extensions); a phone may not: held to what the
  // game is written for, a call or a shader construct of a later version fails here too.
  setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
#ifdef SCOPELINE_TEST_ATLAS
  // The window's programs find the atlas beside themselves; tests lie elsewhere in the build.
  setenv("SCOPELINE_ASSETS", SCOPELINE_TEST_ATLAS, 0);
#endif
  return true;
}

Xvfb::~Xvfb() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

const Xvfb* SharedXvfb(std::string& why) {
  static std::string failure;
  static std::unique_ptr<Xvfb> server = [] {
    auto x = std::make_unique<Xvfb>();
    if (!x->Start(failure)) x.reset();
    return x;
  }();
  why = failure;
  return server.get();
}

}  // namespace scopeline::test
