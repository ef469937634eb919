// Costs of the settings store on the frame thread: reads against a bare hash map, writes, the
// commit of a frame, and a Flush() with its fsync (on a real file in a temp folder).
//
// Run: store_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/store/settings_store.h"

namespace {

using scopeline::SettingsStore;

constexpr int kKeys = 500;

// Realistic key names: longer than the 15 bytes a std::string keeps without allocating.
std::string KeyName(int i) {
  return "progress.level." + std::to_string(i);
}

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = std::filesystem::temp_directory_path() / "scopeline-bench-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A store on a real file holding kKeys int keys, committed.
struct FilledStore {
  FilledStore() : store(SettingsStore::Open(folder.path(), [](std::string_view) {})) {
    for (int i = 0; i < kKeys; ++i)
      store->SetInt(KeyName(i), i);
    store->Flush();
  }
  ScratchFolder folder;
  std::unique_ptr<SettingsStore> store;
};

// Every benchmark of a read walks over all kKeys keys, so that no one key's place in its hash
// bucket decides the result.
std::vector<std::string> AllKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i)
    keys.push_back(KeyName(i * 7 % kKeys));
  return keys;
}

void BM_StoreGetInt(benchmark::State& state) {
  FilledStore filled;
  const auto keys = AllKeys();
  size_t i = 0;
  for (auto _ : state) {
    const std::string_view key = keys[i];
    i = i + 1 == keys.size() ? 0 : i + 1;
    benchmark::DoNotOptimize(filled.store->GetInt(key));
  }
}
BENCHMARK(BM_StoreGetInt);

void BM_BareMapFindViaString(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  for (int i = 0; i < kKeys; ++i)
    map.emplace(KeyName(i), i);
  const auto keys = AllKeys();
  size_t i = 0;
  for (auto _ : state) {
    const std::string_view key = keys[i];
    i = i + 1 == keys.size() ? 0 : i + 1;
    const auto it = map.find(std::string(key));
    benchmark::DoNotOptimize(it == map.end() ? 0 : it->second);
  }
}
BENCHMARK(BM_BareMapFindViaString);

struct Hash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const noexcept {
    return std::hash<std::string_view>{}(key);
  }
};

void BM_BareTransparentMapFind(benchmark::State& state) {
  std::unordered_map<std::string, int, Hash, std::equal_to<>> map;
  for (int i = 0; i < kKeys; ++i)
    map.emplace(KeyName(i), i);
  const auto keys = AllKeys();
  size_t i = 0;
  for (auto _ : state) {
    const std::string_view key = keys[i];
    i = i + 1 == keys.size() ? 0 : i + 1;
    const auto it = map.find(key);
    benchmark::DoNotOptimize(it == map.end() ? 0 : it->second);
  }
}
BENCHMARK(BM_BareTransparentMapFind);

void BM_StoreSetInt(benchmark::State& state) {
  FilledStore filled;
  const std::string key = KeyName(kKeys / 2);
  std::string_view view = key;
  int32_t value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(view);
    filled.store->SetInt(view, ++value);
  }
}
BENCHMARK(BM_StoreSetInt);

// One frame: ten SetInt calls (a few ns each, see above) and the CommitFrame that carries them.
void BM_StoreCommitFrame10Keys(benchmark::State& state) {
  FilledStore filled;
  std::vector<std::string> keys;
  for (int i = 0; i < 10; ++i)
    keys.push_back(KeyName(i * 37));
  int32_t value = 0;
  for (auto _ : state) {
    ++value;
    for (const std::string& key : keys)
      filled.store->SetInt(key, value);
    filled.store->CommitFrame();
  }
}
BENCHMARK(BM_StoreCommitFrame10Keys);

// One SetInt and the Flush() that commits and fsyncs it.
void BM_StoreFlush(benchmark::State& state) {
  FilledStore filled;
  const std::string key = KeyName(1);
  int32_t value = 0;
  for (auto _ : state) {
    filled.store->SetInt(key, ++value);
    filled.store->Flush();
  }
}
BENCHMARK(BM_StoreFlush);

}  // namespace

BENCHMARK_MAIN();
