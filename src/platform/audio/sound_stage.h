#pragma once
// What the player hears, decided without a device: every sound the game reports, at the level
// of its loudness class (mix_plan.h), from where it was made, with the music following the
// scene and the player's volumes. It renders through the mixer (mixer.h); the window's player
// (audio_player.h) hands that to the sound card, tests pull it straight.
//
//  - `sound CLIP` plays once, centred; a clip with no recipe plays the book's fallback and logs
//    one line per such name; a looping clip is music, never a one-shot.
//  - A sound reported from a place is faded, dulled and panned from the first active camera:
//    its distance from the camera, and the side of the camera's view it lies on.
//  - Update() once after every Engine::Frame(): the first looping audio source that is active
//    and enabled plays its clip round as the music; with none, a looping clip reported in this
//    scene; else no music. The engine's music and effects volumes apply at once, and so does the
//    game's pause of all audio (new one-shots are dropped while it lasts).
//  - Every clip is rendered once and kept: on a worker thread from when the stage is made, so
//    that making it costs the game's start nothing; a clip asked for before the worker reached
//    it is rendered where it is asked for (the same samples either way).
// Render() may be called from another thread than the rest: the stage locks itself.

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "platform/audio/mix_plan.h"
#include "platform/audio/mixer.h"
#include "platform/audio/synth.h"
#include "platform/engine/engine.h"

namespace scopeline::audio {

class SoundStage : public EngineObserver {
 public:
  SoundStage(Engine& engine, SoundBook book, MixPlan plan, int sampleRate = kSampleRate);
  ~SoundStage() override;
  SoundStage(const SoundStage&) = delete;
  SoundStage& operator=(const SoundStage&) = delete;

  void Update();
  // The window's own pause (focus lost), on top of the game's.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  void Render(float* stereo, size_t frames);

  // The clip going round as music, empty when none.
  const std::string& music() const { return music_; }
  // The clip that sounded for the last report (the fallback for a name with no recipe) and
  // where the mix put it.
  const std::string& lastPlayed() const { return lastPlayed_; }
  const Placement& lastPlacement() const { return lastPlacement_; }
  size_t playing();
  // The output limiter's gain now (1 when it leaves the mix alone).
  float limiterGain();

  void OnSound(std::string_view clip) override;
  void OnSoundAt(std::string_view clip, Vec3 from) override;
  void OnSceneLoaded(std::string_view name) override;

 private:
  void Play(std::string_view clip, float metres, float pan);
  // The recipe's name that sounds for `clip`: its own, or the fallback, logged once.
  const std::string& Resolve(std::string_view clip);
  Samples Load(const std::string& name);
  // The clip's samples, each at its own full peak.
  Samples RenderClip(const std::string& name) const;
  // The worker's loop: every clip not yet claimed, in the book's order.
  void RenderAhead();

  Engine& engine_;
  SoundBook book_;
  MixPlan plan_;
  int rate_;
  std::mutex lock_;
  Mixer mixer_;
  bool paused_ = false;
  bool gamePaused_ = false;
  std::string music_;
  std::string requestedMusic_;
  std::string lastPlayed_;
  Placement lastPlacement_;
  std::map<std::string, Samples, std::less<>> clips_;
  std::map<std::string, bool, std::less<>> unknown_;
  // Between the worker and the game's thread.
  std::mutex aheadLock_;
  std::condition_variable renderedAhead_;
  std::map<std::string, Samples, std::less<>> ahead_;  // rendered by the worker, not yet taken
  std::set<std::string, std::less<>> claimed_;  // rendered, or being rendered, by either thread
  std::atomic<bool> stop_{false};
  std::thread worker_;  // last: it starts when everything it reads is made
};

}  // namespace scopeline::audio
