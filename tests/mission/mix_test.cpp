// The mix a player hears, measured: the game's real clips and loudness plan, through the sound
// stage and its mixer, over a scripted fire fight in mission 1. Levels are in dBFS; a sound's
// loudness is its loudest 50 ms (the RMS of a 50 ms window, the louder channel).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "content/data_files.h"
#include "content/rifles.h"
#include "platform/audio/sound_stage.h"
#include "screens/volume_settings.h"
#include "support/mission_fixture.h"

namespace scopeline {
namespace {

using audio::Mixer;
using audio::SoundStage;

constexpr size_t kFramesPerTick = audio::kSampleRate / 60;

float Db(double v) { return static_cast<float>(20.0 * std::log10(std::max(v, 1e-9))); }

// A stretch of the stereo output.
struct Take {
  std::vector<float> s;  // interleaved left, right
  size_t frames() const { return s.size() / 2; }
  float Peak() const {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
  }
  double Rms(int channel, size_t from = 0, size_t to = SIZE_MAX) const {
    to = std::min(to, frames());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[2 * i + channel]) * s[2 * i + channel];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
  }
  // The loudest 50 ms window, in dBFS.
  float Loudest() const {
    const size_t window = audio::kSampleRate / 20;
    double best = 0;
    for (size_t at = 0; at + window <= frames(); at += window / 5)
      best = std::max({best, Rms(0, at, at + window), Rms(1, at, at + window)});
    return Db(best);
  }
  // How bright it is: the level of its sample-to-sample change against its own level (a
  // difference lifts the highs), in dB.
  float Brightness() const {
    double change = 0, level = 0;
    for (size_t i = 1; i < frames(); ++i) {
      const double d = double(s[2 * i]) - s[2 * i - 2];
      change += d * d;
      level += double(s[2 * i]) * s[2 * i];
    }
    return Db(std::sqrt(change / std::max(level, 1e-12)));
  }
};

class MixTest : public testing::MissionTest {
 protected:
  void SetUp() override {
    std::string error;
    const auto recipes = content::SoundRecipes(error);
    ASSERT_TRUE(recipes) << error;
    auto book = audio::SoundBook::Parse(*recipes, error);
    ASSERT_TRUE(book) << error;
    const auto mix = content::SoundFile("mix.json");
    ASSERT_TRUE(mix);
    auto plan = audio::MixPlan::Parse(*mix, error);
    ASSERT_TRUE(plan) << error;
    stage = std::make_unique<SoundStage>(engine, std::move(*book), std::move(*plan));
  }
  void TearDown() override { stage.reset(); }

  // Frames of the game with what the player hears of them.
  Take Listen(double seconds) {
    Take take;
    const int ticks = static_cast<int>(seconds * 60.0 + 0.5);
    take.s.resize(2 * kFramesPerTick * static_cast<size_t>(ticks));
    for (int i = 0; i < ticks; ++i) {
      engine.Frame();
      stage->Update();
      stage->Render(take.s.data() + 2 * kFramesPerTick * static_cast<size_t>(i), kFramesPerTick);
      leastLimiterGain = std::min(leastLimiterGain, stage->limiterGain());
    }
    return take;
  }
  // Mission 1 with its soldiers away (their shots come where the script puts them), the music
  // of the mission going.
  void Quietly() {
    Play(1);
    for (GameObject* e : Enemies()) e->SetActive(false);
    Listen(1.0);
    ASSERT_EQ(stage->music(), "GameMusic");
  }
  GameObject& Eye() const { return *FpsPlayer::instance->cameraObject; }
  // An enemy's shot `metres` away, `degrees` to the right of where the player looks.
  void EnemyShot(float metres, float degrees) {
    const Transform& eye = Eye().transform;
    const float a = glm::radians(degrees);
    const Vec3 way = eye.forward() * std::cos(a) + eye.right() * std::sin(a);
    engine.ReportSoundAt("EnemyShot", eye.position() + way * metres);
  }
  void FireUpwards() {
    FpsPlayer::instance->CurrentWeapon()->FireFrom(Eye().transform.position(), {0, 1, 0});
  }
  void Hold(std::string_view rifle) {
    for (FpsWeapon* w : FpsPlayer::instance->weapons) {
      if (w->weaponName == rifle) {
        w->haveWeapon = true;
        FpsPlayer::instance->Hold(w);
      }
    }
  }

  std::unique_ptr<SoundStage> stage;
  float leastLimiterGain = 1.0f;
};

TEST_F(MixTest, AFireFightNeverClipsAndEachShotStandsWhereItShould) {
  Quietly();
  // The music bed on its own.
  const Take bed = Listen(4.0);
  ASSERT_EQ(stage->playing(), 0u);
  const float bedRms = Db(std::max(bed.Rms(0), bed.Rms(1)));
  const float bedLoudest = bed.Loudest();

  // The player's shot, over the music, with every rifle.
  float quietestShot = 0.0f;
  for (FpsWeapon* w : FpsPlayer::instance->weapons) {
    Hold(w->weaponName);
    FireUpwards();
    ASSERT_EQ(stage->lastPlayed().rfind("Shot_", 0), 0u) << stage->lastPlayed();
    const float shot = Listen(w->fireInterval + 0.8).Loudest();
    EXPECT_GE(shot, bedLoudest + 6.0f) << w->weaponName << " over the music's loudest 50 ms";
    quietestShot = std::min(quietestShot, shot);
    Listen(1.0);
  }

  // Enemies' shots at 20 m and 100 m, the music turned off in the settings to hear them alone.
  StoreVolume(engine, VolumeOf::kMusic, 0);
  Listen(0.5);
  EnemyShot(20, 60);
  const Take near = Listen(1.3);
  EnemyShot(100, -60);
  const Take far = Listen(1.3);
  EXPECT_LT(far.Loudest(), near.Loudest() - 6.0f);
  EXPECT_LT(near.Loudest(), quietestShot) << "an enemy's shot is below the player's";
  EXPECT_LT(far.Brightness(), near.Brightness() - 3.0f) << "the far shot is duller";
  EXPECT_GT(near.Rms(1), 3.0 * near.Rms(0)) << "to the right, heard on the right";
  EXPECT_GT(far.Rms(0), 3.0 * far.Rms(1)) << "to the left, heard on the left";

  // Everything at once, the music back at full: every rifle, a volley of close enemy shots and
  // the hits, together.
  StoreVolume(engine, VolumeOf::kMusic, 100);
  leastLimiterGain = 1.0f;
  for (FpsWeapon* w : FpsPlayer::instance->weapons) {
    Hold(w->weaponName);
    FireUpwards();
  }
  for (int i = 0; i < 10; ++i) EnemyShot(3.0f + static_cast<float>(i), static_cast<float>(i * 20));
  engine.ReportSound("Hit");
  engine.ReportSound("HeadShotSound");
  const Take crowd = Listen(2.0);
  EXPECT_LE(crowd.Peak(), Mixer::kCeiling);
  EXPECT_LT(leastLimiterGain, 0.7f) << "loud enough that a plain sum would have clipped";

  std::printf("music bed: rms %.1f dBFS, loudest 50 ms %.1f, peak %.3f\n"
              "player's quietest shot: loudest 50 ms %.1f dBFS\n"
              "enemy shot 20 m: %.1f dBFS, 100 m: %.1f dBFS (brightness %.1f / %.1f dB)\n"
              "everything at once: peak %.3f (%.2f dBFS), limiter down to %.2f\n",
              bedRms, bedLoudest, bed.Peak(), quietestShot, near.Loudest(), far.Loudest(),
              near.Brightness(), far.Brightness(), crowd.Peak(), Db(crowd.Peak()),
              leastLimiterGain);
}

// The settings' volume buttons change what is heard at once, in the middle of a mission.
TEST_F(MixTest, TheVolumeButtonsApplyAtOnceAndAreKept) {
  Quietly();
  const float full = Listen(2.0).Loudest();
  auto press = [&](std::string_view op, int times) {
    GameObject* button = Find(op);
    ASSERT_TRUE(button && button->GetComponent<Button>()) << op;
    for (int i = 0; i < times; ++i) EXPECT_TRUE(button->GetComponent<Button>()->Press()) << op;
  };
  Find("settingPanel")->SetActive(true);
  Listen(0.1);
  press("MusicQuieter", 5);
  EXPECT_EQ(FindText("MusicLevel"), "50%");
  EXPECT_EQ(engine.store().GetInt(keys::kMusicVolume), 50);
  EXPECT_FLOAT_EQ(engine.musicVolume(), 0.5f);
  Listen(0.1);
  EXPECT_NEAR(Listen(2.0).Loudest(), full - 6.02f, 0.5f);
  press("MusicQuieter", 7);
  EXPECT_EQ(FindText("MusicLevel"), "0%") << "no lower than nothing";
  Listen(0.1);
  EXPECT_LT(Listen(1.0).Peak(), 1e-6f);

  // The effects: a shot at half, then none.
  press("EffectsQuieter", 5);
  EXPECT_EQ(FindText("EffectsLevel"), "50%");
  FireUpwards();
  const float half = Listen(1.0).Loudest();
  press("EffectsLouder", 9);
  EXPECT_EQ(FindText("EffectsLevel"), "100%") << "no louder than full";
  Listen(1.0);
  FireUpwards();
  EXPECT_NEAR(Listen(1.0).Loudest(), half + 6.02f, 0.5f);

  // Kept: a new run of the game reads them back.
  Preferences::Instance->Load();
  EXPECT_FLOAT_EQ(engine.musicVolume(), 0.0f);
  EXPECT_FLOAT_EQ(engine.effectsVolume(), 1.0f);
}

}  // namespace
}  // namespace scopeline
