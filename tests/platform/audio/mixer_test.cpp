/*
 * Feeds generated mono tones into a Mixer, renders them block by block into interleaved stereo and
 * measures the result by peak, by RMS per channel or sample by sample. Sine and Square make the
 * input, Mix pulls the output, and Peak and Rms reduce it to a number a test can bound. Play
 * positions, limiter gain and the lookahead carry over from one Mix to the next on the same mixer,
 * so the order of calls inside a test matters.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace scopeline::audio {
namespace {

constexpr int kRate = 44100;

Samples Sine(float freq, float seconds, float level = 1.0f) {
  auto s = std::make_shared<std::vector<float>>(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < s->size(); ++i)
    (*s)[i] = level * std::sin(2.0f * std::numbers::pi_v<float> * freq * static_cast<float>(i) / kRate);
  return s;
}

Samples Square(float freq, float seconds) {
  auto s = std::make_shared<std::vector<float>>(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < s->size(); ++i)
    (*s)[i] = std::fmod(freq * static_cast<float>(i) / kRate, 1.0f) < 0.5f ? 1.0f : -1.0f;
  return s;
}

// Here `at` counts frames of two floats, and the last block is cut to what is left: 0.6 s is 26460
// frames, which blocks of 333 cover with 79 whole ones and a last one of 153.
std::vector<float> Mix(Mixer& mixer, float seconds, size_t block = 512) {
  std::vector<float> out(2 * static_cast<size_t>(seconds * kRate));
  for (size_t at = 0; at < out.size() / 2; at += block)
    mixer.Render(out.data() + 2 * at, std::min(block, out.size() / 2 - at));
  return out;
}

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

// Starts at the channel's own offset, 0 for left and 1 for right, and steps over the other one.
// The buffer must hold at least one frame, or this divides 0 by 0.
float Rms(const std::vector<float>& s, int channel) {
  double sum = 0;
  for (size_t i = static_cast<size_t>(channel); i < s.size(); i += 2) sum += s[i] * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size() / 2)));
}

struct CrowdCase {
  const char* name;
  int voices;
  bool square;
};

class Crowd : public ::testing::TestWithParam<CrowdCase> {};

// However many full-scale sounds start together, no sample reaches the ceiling, let alone full
// scale, and the limiter has indeed had to act (the plain sum would have gone far past it).
TEST_P(Crowd, NeverPassesTheCeiling) {
  const CrowdCase& c = GetParam();
  Mixer mixer(kRate);
  for (int i = 0; i < c.voices; ++i) {
    const float freq = 110.0f * static_cast<float>(1 + i % 7);
    mixer.Play(c.square ? Square(freq, 0.5f) : Sine(freq, 0.5f), {.pan = static_cast<float>(i % 3 - 1) * 0.7f});
  }
  mixer.SetMusic(Sine(220, 1.0f), 1.0f);
  // Rendering 0.6 s outlasts the 0.5 s sounds, so the bounds also cover the moment they end and
  // the music plays on alone.
  const std::vector<float> out = Mix(mixer, 0.6f, 333);
  EXPECT_LE(Peak(out), Mixer::kCeiling);
  EXPECT_GT(Peak(out), 0.8f * Mixer::kCeiling) << "turned down far more than it needed";
}

INSTANTIATE_TEST_SUITE_P(Voices, Crowd,
                         ::testing::Values(CrowdCase{"OneWithMusic", 1, false},
                                           CrowdCase{"FourSines", 4, false},
                                           CrowdCase{"ThirtyTwoSquares", 32, true},
                                           CrowdCase{"MoreThanTheVoices", 50, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Mixer, AQuietMixPassesUntouchedOnlyDelayedByTheLookahead) {
  Mixer mixer(kRate);
  const Samples tone = Sine(440, 0.2f, 0.5f);
  mixer.Play(tone, {});
  const std::vector<float> out = Mix(mixer, 0.3f);
  // The tone has 8820 frames and 13230 are rendered, so the shifted index stays in range while the
  // delay is at most 4410.
  const size_t delay = Mixer::kLookahead - 1;
  for (size_t i = 0; i < tone->size(); ++i) {
    ASSERT_FLOAT_EQ(out[2 * (i + delay)], (*tone)[i]) << "sample " << i;
    ASSERT_FLOAT_EQ(out[2 * (i + delay) + 1], (*tone)[i]) << "sample " << i;
  }
  EXPECT_FLOAT_EQ(mixer.limiterGain(), 1.0f);
  EXPECT_EQ(mixer.playing(), 0u) << "a finished sound leaves the mix";
}

TEST(Mixer, AfterALoudPeakTheGainComesBack) {
  Mixer mixer(kRate);
  mixer.Play(Square(200, 0.05f), {.gain = 3.0f});
  Mix(mixer, 0.06f);
  EXPECT_LT(mixer.limiterGain(), 0.5f);
  Mix(mixer, 0.6f);
  EXPECT_GT(mixer.limiterGain(), 0.99f);
}

TEST(Mixer, PansToTheSideAsked) {
  for (float pan : {-0.8f, 0.0f, 0.8f}) {
    Mixer mixer(kRate);
    mixer.Play(Sine(300, 0.3f, 0.5f), {.pan = pan});
    const std::vector<float> out = Mix(mixer, 0.3f);
    const float left = Rms(out, 0), right = Rms(out, 1);
    if (pan < 0) {
      // Both channels carry the same wave, so the ratio of their levels is the ratio of their
      // gains: the far side gets 1 - 0.8 = 0.2.
      EXPECT_NEAR(right / left, 0.2f, 0.01f);
    } else if (pan == 0) {
      EXPECT_FLOAT_EQ(left, right);
    } else {
      EXPECT_NEAR(left / right, 0.2f, 0.01f);
    }
  }
}

TEST(Mixer, TheLowPassDullsHighNotesAndLeavesLowOnes) {
  auto level = [](float freq, float cutoff) {
    Mixer mixer(kRate);
    mixer.Play(Sine(freq, 0.5f, 0.5f), {.lowpass = cutoff});
    return Rms(Mix(mixer, 0.5f), 0);
  };
  // A cutoff of 0 is the unfiltered reference. A first-order filter at 1000 Hz would still pass
  // about 0.16 of a 6000 Hz tone, so the 0.1 bound asks for a steeper one.
  EXPECT_LT(level(6000, 1000), 0.1f * level(6000, 0));
  EXPECT_GT(level(100, 1000), 0.9f * level(100, 0));
}

TEST(Mixer, VolumesApplyToTheirBusAtOnce) {
  Mixer mixer(kRate);
  mixer.SetMusic(Sine(200, 1.0f, 0.4f), 1.0f);
  mixer.Play(Sine(900, 2.0f, 0.4f), {});
  const float both = Rms(Mix(mixer, 0.2f), 0);
  mixer.SetVolume(Bus::kMusic, 0.0f);
  Mix(mixer, 0.01f);  // the lookahead's worth still holds the music
  const float effectsOnly = Rms(Mix(mixer, 0.2f), 0);
  // A sine of amplitude 0.4 has an RMS of 0.4 / sqrt(2), about 0.283. Two such tones at different
  // pitches add in power to about 0.4, some 1.41 times as much, hence the 1.3 below.
  EXPECT_NEAR(effectsOnly, 0.4f / std::sqrt(2.0f), 0.01f);
  EXPECT_GT(both, effectsOnly * 1.3f);
  mixer.SetVolume(Bus::kEffects, 0.5f);
  Mix(mixer, 0.01f);
  EXPECT_NEAR(Rms(Mix(mixer, 0.2f), 0), 0.2f / std::sqrt(2.0f), 0.01f);
}

TEST(Mixer, PausedItIsSilentAndGoesOnFromWhereItWas) {
  Mixer mixer(kRate);
  mixer.Play(Sine(500, 0.2f, 0.5f), {});
  Mix(mixer, 0.1f);
  mixer.SetPaused(true);
  // The pause lasts 0.5 s and only 0.1 s of the tone is left, so a tone that ran on unheard would
  // no longer count as playing.
  EXPECT_EQ(Peak(Mix(mixer, 0.5f)), 0.0f);
  EXPECT_EQ(mixer.playing(), 1u);
  mixer.SetPaused(false);
  Mix(mixer, 0.12f);
  EXPECT_EQ(mixer.playing(), 0u);
}

TEST(Mixer, TheSameMusicAgainKeepsItsPlace) {
  Mixer mixer(kRate);
  const Samples loop = Sine(200, 0.5f, 0.5f);
  mixer.SetMusic(loop, 1.0f);
  const std::vector<float> first = Mix(mixer, 0.25f);
  mixer.SetMusic(loop, 1.0f);
  const std::vector<float> next = Mix(mixer, 0.01f);
  // Round the loop from where it was, not from its start again.
  const size_t at = first.size() / 2 + 10 - (Mixer::kLookahead - 1);
  // Index 20 is the left sample of frame 10 in the second render. The position stays below the
  // loop's 22050 frames, so it needs no wrapping.
  EXPECT_FLOAT_EQ(next[20], (*loop)[at]);
  mixer.SetMusic(nullptr, 1.0f);
  EXPECT_FALSE(mixer.musicPlaying());
}

}  // namespace
}  // namespace scopeline::audio
