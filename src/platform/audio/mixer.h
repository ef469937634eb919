#pragma once
// The game's own mixer: every sound that plays at once, summed in floating point, through a
// limiter, to stereo. It never clips: the limiter looks a little ahead and turns the whole mix
// down before a peak would pass the ceiling, then lets it back up; a last clamp at the ceiling
// catches nothing the limiter did not already (it is there so no sum can ever reach full scale).
// Plain C++ with no device: the window's player (audio_player.h) calls Render from the audio
// device's thread under SDL's audio lock, tests call it directly.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/synth.h"

namespace scopeline::audio {

// A clip as the mixer plays it: mono samples at the mixer's rate, in [-1, 1].
using Samples = std::shared_ptr<const std::vector<float>>;

// Music and everything else have their own volume (the player's settings).
enum class Bus { kEffects, kMusic };

struct Placement {
  float gain = 1.0f;     // linear, on top of the bus's volume
  float pan = 0.0f;      // -1 all left, 0 centred, 1 all right
  float lowpass = 0.0f;  // cutoff in Hz; 0 leaves the clip bright
  Bus bus = Bus::kEffects;
};

class Mixer {
 public:
  // The loudest any output sample may be: -1 dBFS.
  static constexpr float kCeiling = 0.891f;
  // How far the limiter looks ahead, in samples (about 1.5 ms).
  static constexpr size_t kLookahead = 64;
  // One-shots beyond this many at once take the place of the oldest.
  static constexpr size_t kMaxVoices = 32;

  explicit Mixer(int sampleRate = kSampleRate);

  void Play(Samples clip, const Placement& placement);
  // The music: `clip` plays round until another (or none) is set. The same clip again keeps
  // its place in the loop.
  void SetMusic(Samples clip, float gain);
  void SetVolume(Bus bus, float volume);  // 0..1, at once
  float volume(Bus bus) const { return volumes_[static_cast<size_t>(bus)]; }
  // Paused, the mixer gives silence and every sound keeps its place.
  void SetPaused(bool paused) { paused_ = paused; }

  // Fills `frames` interleaved stereo frames (left, right), none beyond kCeiling.
  void Render(float* out, size_t frames);

  size_t playing() const { return voices_.size(); }
  bool musicPlaying() const { return music_.clip != nullptr; }
  // The limiter's gain now (1 when it leaves the mix alone), for tests.
  float limiterGain() const { return smoothed_; }

 private:
  struct Voice {
    Samples clip;
    size_t at = 0;
    float left = 1.0f, right = 1.0f;
    Bus bus = Bus::kEffects;
    float a = 1.0f;  // the low-pass's step (1: none)
    float z1 = 0.0f, z2 = 0.0f;
  };
  static void Pan(float pan, float gain, Voice& v);
  float Step(Voice& v, float x) const;
  void Limit(float& left, float& right);

  int rate_;
  std::vector<Voice> voices_;
  Voice music_;
  std::array<float, 2> volumes_ = {1.0f, 1.0f};
  bool paused_ = false;

  // The limiter: the gain each sample needs, the delayed input, and the smoothed gain.
  std::array<float, kLookahead> need_{};
  std::array<float, kLookahead> held_{};  // the gain after release, averaged over the window
  std::array<float, 2 * kLookahead> delay_{};
  size_t head_ = 0;
  float release_;
  float hold_ = 1.0f;
  float sum_ = static_cast<float>(kLookahead);
  float smoothed_ = 1.0f;
};

}  // namespace scopeline::audio
