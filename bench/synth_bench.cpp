// What rendering the game's clips costs: the player renders each on its first play, so a
// one-shot's render is a hitch on that frame and the music's is paid when its scene starts.
#include <benchmark/benchmark.h>

#include "content/data_files.h"
#include "platform/audio/synth.h"

namespace {

const scopeline::audio::SoundBook& Book() {
  static const scopeline::audio::SoundBook book = [] {
    std::string error;
    return *scopeline::audio::SoundBook::Parse(*scopeline::content::SoundFile("recipes.json"), error);
  }();
  return book;
}

void BM_RenderClip(benchmark::State& state, const char* name) {
  const scopeline::audio::Recipe& recipe = *Book().Find(name);
  for (auto _ : state) benchmark::DoNotOptimize(scopeline::audio::Render(recipe));
}
BENCHMARK_CAPTURE(BM_RenderClip, click, "BtnClickClip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderClip, heaviest_shot, "Shot_vss199")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderClip, mission_music, "GameMusic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderClip, menu_music, "MenuMusic")->Unit(benchmark::kMillisecond);

void BM_ReadRecipes(benchmark::State& state) {
  const std::string_view text = *scopeline::content::SoundFile("recipes.json");
  for (auto _ : state) {
    std::string error;
    benchmark::DoNotOptimize(scopeline::audio::SoundBook::Parse(text, error));
  }
}
BENCHMARK(BM_ReadRecipes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
