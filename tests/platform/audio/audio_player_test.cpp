#include "platform/audio/audio_player.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/media.h"

namespace scopeline::audio {
namespace {

constexpr const char* kBook = R"({"version":1,"fallback":"Click","clips":{
  "Click":{"length":0.05,"layers":[{"wave":"sine","freq":1500}]},
  "Key":{"length":0.05,"layers":[{"wave":"noise"}]},
  "Theme":{"length":1,"loop":true,"layers":[{"wave":"sine","freq":220}]},
  "Tension":{"length":1,"loop":true,"layers":[{"wave":"saw","freq":110}]}}})";

class AudioPlayerTest : public ::testing::Test, public EngineObserver {
 protected:
  AudioPlayerTest() { engine.AddObserver(this); }
  ~AudioPlayerTest() override { engine.RemoveObserver(this); }
  void OnLog(std::string_view line) override { logs.emplace_back(line); }

  std::unique_ptr<AudioPlayer> Open(const char* driver) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    std::string error;
    auto book = SoundBook::Parse(kBook, error);
    EXPECT_TRUE(book) << error;
    return std::make_unique<AudioPlayer>(engine, *book);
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

TEST_F(AudioPlayerTest, PlaysEachReportOnAFreeChannel) {
  auto player = Open("dummy");
  ASSERT_TRUE(player->hasDevice()) << (logs.empty() ? "" : logs[0]);
  EXPECT_TRUE(logs.empty());
  engine.ReportSound("Key");
  engine.ReportSound("Key");
  EXPECT_EQ(Mix_Playing(-1), 2) << "two keys at once";
  EXPECT_EQ(Mix_Playing(0), 0) << "the music channel is kept for music";
  EXPECT_EQ(player->lastPlayed(), "Key");
}

TEST_F(AudioPlayerTest, AClipWithNoRecipePlaysTheClickAndIsLoggedOnce) {
  auto player = Open("dummy");
  ASSERT_TRUE(player->hasDevice());
  for (int i = 0; i < 3; ++i) engine.ReportSound("Whistle");
  EXPECT_EQ(player->lastPlayed(), "Click");
  EXPECT_EQ(Mix_Playing(-1), 3);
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
  EXPECT_EQ(Mix_Playing(0), 1);

  player->SetPaused(true);
  engine.ReportSound("Key");
  EXPECT_EQ(Mix_Paused(0), 1);
  player->SetPaused(false);
  EXPECT_EQ(Mix_Paused(-1), 0);

  // The game's sound switch hides the music object: the music stops.
  source->gameObject().SetActive(false);
  player->Update();
  EXPECT_EQ(player->music(), "");
  EXPECT_EQ(Mix_Playing(0), 0);
  source->gameObject().SetActive(true);
  player->Update();
  EXPECT_EQ(Mix_Playing(0), 1);
}

TEST_F(AudioPlayerTest, ALoopingClipReportedIsMusicUntilTheSceneChanges) {
  auto player = Open("dummy");
  ASSERT_TRUE(player->hasDevice());
  engine.ReportSound("Theme");
  EXPECT_EQ(Mix_Playing(-1), 0) << "never as a one-shot";
  player->Update();
  EXPECT_EQ(player->music(), "Theme");
  EXPECT_EQ(Mix_Playing(-1), 1);
  // A looping source wins over it while it is there.
  AudioSource* source = MusicSource("Tension");
  player->Update();
  EXPECT_EQ(player->music(), "Tension");
  source->gameObject().SetActive(false);
  player->Update();
  EXPECT_EQ(player->music(), "Theme");
  player->OnSceneLoaded("Next");
  player->Update();
  EXPECT_EQ(player->music(), "");
  EXPECT_EQ(Mix_Playing(-1), 0);
}

}  // namespace
}  // namespace scopeline::audio
