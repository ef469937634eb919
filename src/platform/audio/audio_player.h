#pragma once
// The window's ears: plays what the game's audio sources ask for through SDL2_mixer.
//
// Contract, for the front end that owns the window:
//  - Construct one AudioPlayer after the Engine (and before the first frame), with the sound
//    book (the recipes of content/sounds); destroy it before the Engine and before SDL_Quit().
//    It starts SDL's audio subsystem itself (SDL_InitSubSystem), so SDL_Init for the window
//    need not include audio. It registers itself as the engine's observer and opens the audio
//    device; when there is none, the game runs silent and the log gets one line saying so.
//  - Every `sound CLIP` the engine reports plays once on a free channel; a clip with no recipe
//    plays the book's fallback (the click) and logs one line per such name.
//  - Call Update() once after every Engine::Frame(): music follows the scene. The first
//    looping audio source (AudioSource::loop) that is active and enabled plays its clip round on
//    the music channel; with none, a looping clip reported in this scene plays; else silence.
//  - SetPaused(true) when the window loses focus or is minimised, false when it comes back.
//  - Every clip is rendered once, when the device opens (a fraction of a second), and kept.
// Wiring, in the window's front end:
//   std::string error;
//   auto book = SoundBook::Parse(*content::SoundFile("recipes.json"), error);  // + report error
//   AudioPlayer player(engine, std::move(*book));
//   loop: engine.Frame(); player.Update(); ... on focus lost/gained: player.SetPaused(...)

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/synth.h"
#include "platform/engine/engine.h"

namespace scopeline::audio {

class AudioPlayer : public EngineObserver {
 public:
  AudioPlayer(Engine& engine, SoundBook book);
  ~AudioPlayer() override;
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  void Update();
  void SetPaused(bool paused);

  // False when no audio device opened: everything is then silently ignored.
  bool hasDevice() const { return open_; }
  bool paused() const { return paused_; }
  // The clip on the music channel, empty when none (for tests and the window's diagnostics).
  const std::string& music() const { return music_; }
  // The clip that sounded for the last report (the fallback for a name with no recipe).
  const std::string& lastPlayed() const { return lastPlayed_; }

  void OnSound(std::string_view clip) override;
  void OnSceneLoaded(std::string_view name) override;

 private:
  struct Chunk;
  Chunk* Load(const std::string& name);
  // The recipe's name that sounds for `clip`: its own, or the fallback, logged once.
  const std::string& Resolve(std::string_view clip);
  void PlayMusic(const std::string& clip);

  Engine& engine_;
  SoundBook book_;
  bool open_ = false;
  bool paused_ = false;
  std::string music_;
  std::string requestedMusic_;  // a looping clip reported in this scene
  std::string lastPlayed_;
  std::map<std::string, std::unique_ptr<Chunk>, std::less<>> chunks_;
  std::map<std::string, bool, std::less<>> unknown_;
};

}  // namespace scopeline::audio
