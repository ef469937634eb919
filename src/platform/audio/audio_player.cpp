#include "platform/audio/audio_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

#include "platform/engine/media.h"

namespace scopeline::audio {

namespace {

// One channel is kept for the music; one-shots take any of the others.
constexpr int kMusicChannel = 0;
constexpr int kChannels = 16;

// A mono 16-bit WAV in memory: the mixer converts it to the device's own format on load.
std::vector<uint8_t> Wav(const std::vector<int16_t>& samples, int rate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
  std::vector<uint8_t> wav(44 + dataBytes);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) wav[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](size_t at, uint16_t v) {
    wav[at] = static_cast<uint8_t>(v);
    wav[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  std::memcpy(&wav[0], "RIFF", 4);
  put32(4, 36 + dataBytes);
  std::memcpy(&wav[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);  // PCM
  put16(22, 1);  // mono
  put32(24, static_cast<uint32_t>(rate));
  put32(28, static_cast<uint32_t>(rate) * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&wav[36], "data", 4);
  put32(40, dataBytes);
  for (size_t i = 0; i < samples.size(); ++i)
    put16(44 + 2 * i, static_cast<uint16_t>(samples[i]));
  return wav;
}

}  // namespace

struct AudioPlayer::Chunk {
  Mix_Chunk* chunk = nullptr;
  bool loop = false;
  ~Chunk() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

AudioPlayer::AudioPlayer(Engine& engine, SoundBook book) : engine_(engine), book_(std::move(book)) {
  engine_.AddObserver(this);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine_.Log(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
    return;
  }
  if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    engine_.Log(std::string("Audio: no sound device (") + Mix_GetError() + "); the game runs silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(1);
  // Every clip now, before the first frame: a render on first play would stall that frame
  // (a shot takes milliseconds, a music loop tens of them; see bench/synth_bench).
  for (const auto& [name, recipe] : book_.recipes()) Load(name);
}

AudioPlayer::~AudioPlayer() {
  engine_.RemoveObserver(this);
  if (!open_) return;
  Mix_HaltChannel(-1);
  chunks_.clear();  // before the device closes
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const std::string& AudioPlayer::Resolve(std::string_view clip) {
  if (book_.Find(clip)) return book_.recipes().find(clip)->first;
  if (unknown_.emplace(std::string(clip), true).second)
    engine_.Log("Audio: no recipe for the clip \"" + std::string(clip) + "\"; playing " +
                book_.fallback());
  return book_.fallback();
}

AudioPlayer::Chunk* AudioPlayer::Load(const std::string& name) {
  if (auto it = chunks_.find(name); it != chunks_.end()) return it->second.get();
  const Recipe* recipe = book_.Find(name);
  auto chunk = std::make_unique<Chunk>();
  chunk->loop = recipe->loop;
  const std::vector<uint8_t> wav = Wav(Render(*recipe, kSampleRate), kSampleRate);
  chunk->chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  if (!chunk->chunk) engine_.Log("Audio: cannot load the clip \"" + name + "\" (" + Mix_GetError() + ")");
  return chunks_.emplace(name, std::move(chunk)).first->second.get();
}

void AudioPlayer::OnSound(std::string_view clip) {
  const std::string& name = Resolve(clip);
  lastPlayed_ = name;
  if (book_.Find(name)->loop) {
    // A looping clip is music, never a one-shot: it goes round on the music channel.
    requestedMusic_ = name;
    return;
  }
  if (!open_) return;
  Chunk* chunk = Load(name);
  if (chunk->chunk) Mix_PlayChannel(-1, chunk->chunk, 0);
}

void AudioPlayer::OnSceneLoaded(std::string_view) {
  requestedMusic_.clear();
}

void AudioPlayer::Update() {
  std::string wanted;
  engine_.ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return true;
    for (const auto& c : o.components()) {
      const auto* source = dynamic_cast<const AudioSource*>(c.get());
      if (source && source->loop && source->clip && source->isActiveAndEnabled()) {
        wanted = source->clip.name;
        return false;
      }
    }
    return true;
  });
  if (!wanted.empty()) {
    const std::string& name = Resolve(wanted);
    // A looping source whose clip is no loop still plays round: the source asked for it.
    wanted = name;
  } else {
    wanted = requestedMusic_;
  }
  if (wanted != music_) PlayMusic(wanted);
}

void AudioPlayer::PlayMusic(const std::string& clip) {
  music_ = clip;
  if (!open_) return;
  Mix_HaltChannel(kMusicChannel);
  if (clip.empty()) return;
  Chunk* chunk = Load(clip);
  if (!chunk->chunk) return;
  Mix_PlayChannel(kMusicChannel, chunk->chunk, -1);
  if (paused_) Mix_Pause(kMusicChannel);
}

void AudioPlayer::SetPaused(bool paused) {
  paused_ = paused;
  if (!open_) return;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

}  // namespace scopeline::audio
