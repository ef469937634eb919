/*
 * Runs a player against an engine, with SDL's driver picked through the environment: one that does
 * not exist, the dummy, or the disk writer. Sounds go in through ReportSound and looping
 * AudioSource components; results are read from lastPlayed, music, the engine's log and, in one
 * test, the written samples. A reported sound is handled at once, while the choice of music is
 * settled in Update, so the tests call Update before they ask for it.
 */
#include "platform/audio/audio_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/media.h"

namespace scopeline::audio {
namespace {

constexpr const char* kBook = R"({"version":1,"fallback":"Click","clips":{
  "Click":{"length":0.05,"layers":[{"wave":"sine","freq":1500}]},
  "Key":{"length":0.05,"layers":[{"wave":"noise"}]},
  "Bang":{"length":1.5,"layers":[{"wave":"square","freq":90}]},
  "Theme":{"length":1,"loop":true,"layers":[{"wave":"sine","freq":220}]},
  "Tension":{"length":1,"loop":true,"layers":[{"wave":"saw","freq":110}]}}})";
// Click, Key and Bang fall to the default class at 0 dB, full scale, which lets a pile of Bangs
// press against the ceiling. The two looping clips sit lower, on the music bus.
constexpr const char* kPlan = R"({"version":1,"default":"loud","classes":{
  "loud":{"peak":0}, "bed":{"peak":-6,"bus":"music"}}, "clips":{"Theme":"bed","Tension":"bed"}})";

class AudioPlayerTest : public ::testing::Test, public EngineObserver {
 protected:
  // Listening starts before Open builds a player, so what it logs while opening its device is
  // caught.
  AudioPlayerTest() { engine.AddObserver(this); }
  ~AudioPlayerTest() override { engine.RemoveObserver(this); }
  void OnLog(std::string_view line) override { logs.emplace_back(line); }

  std::unique_ptr<AudioPlayer> Open(const char* driver) {
    // The driver has to be set before the player is built; the 1 overwrites what an earlier test
    // in the process left.
    setenv("SDL_AUDIODRIVER", driver, 1);
    std::string error;
    auto book = SoundBook::Parse(kBook, error);
    EXPECT_TRUE(book) << error;
    auto plan = MixPlan::Parse(kPlan, error);
    EXPECT_TRUE(plan) << error;
    return std::make_unique<AudioPlayer>(engine, *book, *plan);
  }
  AudioSource* MusicSource(const char* clip) {
    auto* source = engine.CreateObject(std::string("music ") + clip)->AddComponent<AudioSource>();
    source->clip = {clip};
    source->loop = true;
    return source;
  }

  Engine engine;
  std::vector<std::string> logs;
};

TEST_F(AudioPlayerTest, WithNoDeviceTheGameRunsSilentAndSaysSoOnce) {
  auto player = Open("no-such-driver");
  EXPECT_FALSE(player->hasDevice());
  ASSERT_EQ(logs.size(), 1u);
  // The text between the brackets is left unchecked; rfind from position 0 tests for a prefix.
  EXPECT_EQ(logs[0].rfind("Audio: no sound device (", 0), 0u) << logs[0];
  EXPECT_NE(logs[0].find("); the game runs silent"), std::string::npos) << logs[0];
  // Everything still follows the game, silently.
  engine.ReportSound("Key");
  EXPECT_EQ(player->lastPlayed(), "Key");
  MusicSource("Theme");
  player->Update();
  EXPECT_EQ(player->music(), "Theme");
  player->SetPaused(true);
  EXPECT_EQ(logs.size(), 1u);
}

TEST_F(AudioPlayerTest, AClipWithNoRecipePlaysTheClickAndIsLoggedOnce) {
  auto player = Open("dummy");
  ASSERT_TRUE(player->hasDevice()) << (logs.empty() ? "" : logs[0]);
  // Three reports give one line, and another unknown clip gives its own, so the logging is once
  // per clip name.
  for (int i = 0; i < 3; ++i) engine.ReportSound("Whistle");
  EXPECT_EQ(player->lastPlayed(), "Click");
  engine.ReportSound("Hum");
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0], "Audio: no recipe for the clip \"Whistle\"; playing Click");
  EXPECT_EQ(logs[1], "Audio: no recipe for the clip \"Hum\"; playing Click");
}

TEST_F(AudioPlayerTest, MusicFollowsTheActiveLoopingSource) {
  auto player = Open("dummy");
  ASSERT_TRUE(player->hasDevice());
  AudioSource* source = MusicSource("Tension");
  player->Update();
  EXPECT_EQ(player->music(), "Tension");
  // The game's sound switch hides the music object: the music stops.
  source->gameObject().SetActive(false);
  player->Update();
  EXPECT_EQ(player->music(), "");
  source->gameObject().SetActive(true);
  player->Update();
  EXPECT_EQ(player->music(), "Tension");
}

TEST_F(AudioPlayerTest, ALoopingClipReportedIsMusicUntilTheSceneChanges) {
  auto player = Open("dummy");
  ASSERT_TRUE(player->hasDevice());
  engine.ReportSound("Theme");
  EXPECT_EQ(player->stage().playing(), 0u) << "never as a one-shot";
  player->Update();
  EXPECT_EQ(player->music(), "Theme");
  // A looping source wins over it while it is there.
  AudioSource* source = MusicSource("Tension");
  player->Update();
  EXPECT_EQ(player->music(), "Tension");
  source->gameObject().SetActive(false);
  player->Update();
  EXPECT_EQ(player->music(), "Theme");
  // The stage is told directly, without loading a scene. The hidden source is still there but does
  // not count, so no music is left.
  player->stage().OnSceneLoaded("Next");
  player->Update();
  EXPECT_EQ(player->music(), "");
}

// What reaches the sound card, as SDL's disk driver writes it: a pile of full-scale sounds over
// the music stays below full scale, and is no silence either.
TEST_F(AudioPlayerTest, TheCardNeverGetsAFullScaleSample) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("scopeline_disk_audio_" + std::to_string(getpid()));
  // A file left behind under the same name could satisfy the wait below at once.
  std::filesystem::remove(file);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  auto player = Open("disk");
  ASSERT_TRUE(player->hasDevice()) << (logs.empty() ? "" : logs[0]);
  engine.ReportSound("Theme");
  player->Update();
  for (int i = 0; i < 8; ++i) engine.ReportSound("Bang");
  // A second of sound (float stereo): the driver writes as fast as the card would play.
  constexpr uintmax_t kBytes = 44100 * 2 * sizeof(float);
  std::error_code ec;
  // Until the file exists file_size returns the largest uintmax_t, which is not below kBytes, so
  // the error code has to keep the loop going.
  while (std::filesystem::file_size(file, ec) < kBytes || ec)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  player.reset();
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples(kBytes / sizeof(float));
  in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(kBytes));
  ASSERT_TRUE(in);
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  EXPECT_LE(peak, Mixer::kCeiling);
  // Silence would pass the upper limit alone, so the peak must also exceed 80% of the ceiling.
  EXPECT_GT(peak, 0.8f * Mixer::kCeiling);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace scopeline::audio
