// Helper for the crash test: plays frames against the store until it is killed.
//
// usage: store_kill_writer <folder> [frames]
// Each frame n writes int.0 .. int.9 = n * 10 + i, float = n * 0.25, string = "frame <n>" and
// frame = n, then CommitFrame(), then reports n on stdout as 4 raw bytes. Some frames first
// DeleteAll(), some end with a Flush(), so kills land in those paths too. It continues from the
// frame found in the store, so values never repeat across runs. Given `frames`, it stops after
// that many, holding the store open, and waits to be killed: the store is then exactly as a kill
// after that frame leaves it, whenever the kill comes.

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/store/settings_store.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: store_kill_writer <folder> [frames]\n");
    return 2;
  }
  const long frames = argc == 3 ? std::strtol(argv[2], nullptr, 10) : -1;
  // Never outlive the test that is about to kill us.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() == 1) return 3;

  auto store = scopeline::SettingsStore::Open(argv[1], [](std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  });
  constexpr int32_t kMaxFrames = 2'000'000;
  long written = 0;
  for (int32_t n = store->GetInt("frame") + 1; n < kMaxFrames; ++n) {
    if (written++ == frames) {
      while (true) pause();
    }
    if (n % 7 == 0) store->DeleteAll();
    for (int32_t i = 0; i < 10; ++i)
      store->SetInt("int." + std::to_string(i), n * 10 + i);
    store->SetFloat("float", static_cast<float>(n) * 0.25f);
    store->SetString("string", "frame " + std::to_string(n));
    store->SetInt("frame", n);
    store->CommitFrame();
    if (n % 50 == 0) store->Flush();
    if (write(STDOUT_FILENO, &n, sizeof n) != sizeof n) return 4;
  }
  return 0;
}
