#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scopeline::audio {

Mixer::Mixer(int sampleRate)
    : rate_(sampleRate), release_(std::exp(-1.0f / (0.08f * static_cast<float>(sampleRate)))) {
  need_.fill(1.0f);
  held_.fill(1.0f);
}

void Mixer::Pan(float pan, float gain, Voice& v) {
  pan = std::clamp(pan, -1.0f, 1.0f);
  // The near ear keeps the whole level; the far one loses what the side takes.
  v.left = gain * (pan > 0.0f ? 1.0f - pan : 1.0f);
  v.right = gain * (pan < 0.0f ? 1.0f + pan : 1.0f);
}

void Mixer::Play(Samples clip, const Placement& placement) {
  if (!clip || clip->empty()) return;
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  Voice v;
  v.clip = std::move(clip);
  v.bus = placement.bus;
  Pan(placement.pan, placement.gain, v);
  if (placement.lowpass > 0.0f) {
    const float w = 2.0f * std::numbers::pi_v<float> * placement.lowpass / static_cast<float>(rate_);
    v.a = std::clamp(1.0f - std::exp(-w), 0.0f, 1.0f);
  }
  voices_.push_back(std::move(v));
}

void Mixer::SetMusic(Samples clip, float gain) {
  if (clip && clip == music_.clip) {
    Pan(0.0f, gain, music_);
    return;
  }
  music_ = Voice{};
  music_.clip = clip && !clip->empty() ? std::move(clip) : nullptr;
  music_.bus = Bus::kMusic;
  Pan(0.0f, gain, music_);
}

void Mixer::SetVolume(Bus bus, float volume) {
  volumes_[static_cast<size_t>(bus)] = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::Step(Voice& v, float x) const {
  if (v.a >= 1.0f) return x;
  // Two one-pole stages: a gentle 12 dB an octave above the cutoff, as air dulls a far sound.
  v.z1 += v.a * (x - v.z1);
  v.z2 += v.a * (v.z1 - v.z2);
  return v.z2;
}

void Mixer::Limit(float& left, float& right) {
  const float peak = std::max(std::fabs(left), std::fabs(right));
  need_[head_] = peak > kCeiling ? kCeiling / peak : 1.0f;
  // The lowest gain any sample in the window ahead needs...
  float least = 1.0f;
  for (float n : need_) least = std::min(least, n);
  // ...reached at once, left again slowly...
  hold_ = std::min(least, hold_ * release_ + (1.0f - release_));
  // ...and averaged over the window, so the gain glides down across the lookahead and is at
  // its lowest by the time the peak that asked for it comes out.
  sum_ += hold_ - held_[head_];
  held_[head_] = hold_;
  if (head_ == 0) {
    sum_ = 0.0f;  // no drift from a long run of sums
    for (float h : held_) sum_ += h;
  }
  smoothed_ = std::min(1.0f, sum_ / static_cast<float>(kLookahead));
  delay_[2 * head_] = left;
  delay_[2 * head_ + 1] = right;
  const size_t oldest = (head_ + 1) % kLookahead;
  left = std::clamp(delay_[2 * oldest] * smoothed_, -kCeiling, kCeiling);
  right = std::clamp(delay_[2 * oldest + 1] * smoothed_, -kCeiling, kCeiling);
  head_ = oldest;
}

void Mixer::Render(float* out, size_t frames) {
  if (paused_) {
    std::fill(out, out + 2 * frames, 0.0f);
    return;
  }
  std::fill(out, out + 2 * frames, 0.0f);
  auto add = [&](Voice& v, bool loop) {
    const std::vector<float>& s = *v.clip;
    const float volume = volumes_[static_cast<size_t>(v.bus)];
    const float l = v.left * volume, r = v.right * volume;
    for (size_t i = 0; i < frames; ++i) {
      if (v.at >= s.size()) {
        if (!loop) break;
        v.at = 0;
      }
      const float x = Step(v, s[v.at++]);
      out[2 * i] += x * l;
      out[2 * i + 1] += x * r;
    }
  };
  if (music_.clip) add(music_, true);
  for (Voice& v : voices_) add(v, false);
  std::erase_if(voices_, [](const Voice& v) { return v.at >= v.clip->size(); });
  for (size_t i = 0; i < frames; ++i) Limit(out[2 * i], out[2 * i + 1]);
}

}  // namespace scopeline::audio
