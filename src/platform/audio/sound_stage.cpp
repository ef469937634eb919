#include "platform/audio/sound_stage.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/media.h"
#include "platform/engine/world.h"

namespace scopeline::audio {

namespace {

// A sound straight to one side keeps a little of itself in the far ear, as a real one does.
constexpr float kWidestPan = 0.8f;

}  // namespace

SoundStage::SoundStage(Engine& engine, SoundBook book, MixPlan plan, int sampleRate)
    : engine_(engine), book_(std::move(book)), plan_(std::move(plan)), rate_(sampleRate),
      mixer_(sampleRate) {
  engine_.AddObserver(this);
  // Every clip ahead of its first play, away from the game's thread: a render on first play
  // would stall that frame, and all of them at once would hold up the first one.
  worker_ = std::thread([this] { RenderAhead(); });
}

SoundStage::~SoundStage() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  engine_.RemoveObserver(this);
}

Samples SoundStage::RenderClip(const std::string& name) const {
  const std::vector<int16_t> pcm = audio::Render(*book_.Find(name), rate_);
  // Each clip at its own full peak: its class alone sets how loud it plays.
  int peak = 1;
  for (int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
  auto samples = std::make_shared<std::vector<float>>(pcm.size());
  for (size_t i = 0; i < pcm.size(); ++i)
    (*samples)[i] = static_cast<float>(pcm[i]) / static_cast<float>(peak);
  return samples;
}

void SoundStage::RenderAhead() {
  for (const auto& [name, recipe] : book_.recipes()) {
    if (stop_) return;
    {
      std::lock_guard hold(aheadLock_);
      if (!claimed_.insert(name).second) continue;
    }
    Samples samples = RenderClip(name);
    {
      std::lock_guard hold(aheadLock_);
      ahead_.emplace(name, std::move(samples));
    }
    renderedAhead_.notify_all();
  }
}

Samples SoundStage::Load(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  {
    std::unique_lock hold(aheadLock_);
    while (true) {
      if (auto it = ahead_.find(name); it != ahead_.end()) {
        Samples samples = std::move(it->second);
        ahead_.erase(it);
        return clips_.emplace(name, std::move(samples)).first->second;
      }
      if (claimed_.insert(name).second) break;  // not begun: rendered here
      renderedAhead_.wait(hold);  // the worker is at it
    }
  }
  return clips_.emplace(name, RenderClip(name)).first->second;
}

const std::string& SoundStage::Resolve(std::string_view clip) {
  if (book_.Find(clip)) return book_.recipes().find(clip)->first;
  if (unknown_.emplace(std::string(clip), true).second)
    engine_.Log("Audio: no recipe for the clip \"" + std::string(clip) + "\"; playing " +
                book_.fallback());
  return book_.fallback();
}

void SoundStage::Play(std::string_view clip, float metres, float pan) {
  const std::string& name = Resolve(clip);
  lastPlayed_ = name;
  if (book_.Find(name)->loop) {
    // A looping clip is music, never a one-shot: it goes round as the music.
    requestedMusic_ = name;
    return;
  }
  // The class of the clip asked for: a missing clip's stand-in plays at the level it was meant
  // to have.
  lastPlacement_ = plan_.ClassOf(clip).At(metres, pan);
  if (paused_ || gamePaused_) return;
  Samples samples = Load(name);
  std::lock_guard hold(lock_);
  mixer_.Play(std::move(samples), lastPlacement_);
}

void SoundStage::OnSound(std::string_view clip) { Play(clip, 0.0f, 0.0f); }

void SoundStage::OnSoundAt(std::string_view clip, Vec3 from) {
  const Camera* camera = nullptr;
  engine_.ForEachActiveObject([&](GameObject& o) {
    camera = o.GetComponent<Camera>();
    return !(camera && camera->enabled());
  });
  if (!camera || !camera->enabled()) {
    Play(clip, 0.0f, 0.0f);
    return;
  }
  const Transform& ear = camera->transform();
  const Vec3 towards = from - ear.position();
  const float metres = glm::length(towards);
  const float side = metres > 1e-4f ? glm::dot(towards / metres, ear.right()) : 0.0f;
  Play(clip, metres, std::clamp(side, -1.0f, 1.0f) * kWidestPan);
}

void SoundStage::OnSceneLoaded(std::string_view) { requestedMusic_.clear(); }

void SoundStage::Update() {
  std::string wanted;
  engine_.ForEachActiveObject([&](GameObject& o) {
    for (const auto& c : o.components()) {
      const auto* source = dynamic_cast<const AudioSource*>(c.get());
      if (source && source->loop && source->clip && source->isActiveAndEnabled()) {
        wanted = source->clip.name;
        return false;
      }
    }
    return true;
  });
  // A looping source whose clip is no loop still plays round: the source asked for it.
  wanted = wanted.empty() ? requestedMusic_ : Resolve(wanted);
  gamePaused_ = engine_.audioPaused();
  std::lock_guard hold(lock_);
  if (wanted != music_) {
    music_ = wanted;
    mixer_.SetMusic(wanted.empty() ? nullptr : Load(wanted), plan_.ClassOf(wanted).At(0, 0).gain);
  }
  mixer_.SetVolume(Bus::kMusic, engine_.musicVolume());
  mixer_.SetVolume(Bus::kEffects, engine_.effectsVolume());
  mixer_.SetPaused(paused_ || gamePaused_);
}

void SoundStage::SetPaused(bool paused) {
  paused_ = paused;
  std::lock_guard hold(lock_);
  mixer_.SetPaused(paused_ || gamePaused_);
}

void SoundStage::Render(float* stereo, size_t frames) {
  std::lock_guard hold(lock_);
  mixer_.Render(stereo, frames);
}

float SoundStage::limiterGain() {
  std::lock_guard hold(lock_);
  return mixer_.limiterGain();
}

size_t SoundStage::playing() {
  std::lock_guard hold(lock_);
  return mixer_.playing();
}

}  // namespace scopeline::audio
