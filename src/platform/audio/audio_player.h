#pragma once
// The window's ears: plays what the game's audio sources ask for on the sound card.
//
// Contract, for the front end that owns the window:
//  - Construct one AudioPlayer after the Engine (and before the first frame), with the sound
//    book (the recipes of content/sounds) and the loudness plan (content/sounds/mix.json);
//    destroy it before the Engine and before SDL_Quit(). It starts SDL's audio subsystem
//    itself (SDL_InitSubSystem), so SDL_Init for the window need not include audio. When there
//    is no audio device the game runs silent and the log gets one line saying so.
//  - What it plays, and how loud, is the sound stage's (sound_stage.h): the game's mixer,
//    limited below full scale, on a float stereo device at the synthesiser's rate (SDL
//    converts to whatever the card takes).
//  - Call Update() once after every Engine::Frame(): music follows the scene, the player's
//    volumes apply.
//  - SetPaused(true) when the window loses focus or is minimised, false when it comes back.
// Wiring, in the window's front end:
//   AudioPlayer player(engine, std::move(*book), std::move(*plan));
//   loop: engine.Frame(); player.Update(); ... on focus lost/gained: player.SetPaused(...)

#include <SDL_audio.h>

#include <string>

#include "platform/audio/sound_stage.h"

namespace scopeline::audio {

class AudioPlayer {
 public:
  AudioPlayer(Engine& engine, SoundBook book, MixPlan plan);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  void Update() { stage_.Update(); }
  void SetPaused(bool paused) { stage_.SetPaused(paused); }

  // False when no audio device opened: everything is then silently ignored.
  bool hasDevice() const { return device_ != 0; }
  bool paused() const { return stage_.paused(); }
  const std::string& music() const { return stage_.music(); }
  const std::string& lastPlayed() const { return stage_.lastPlayed(); }
  SoundStage& stage() { return stage_; }

 private:
  static void Fill(void* self, Uint8* stream, int bytes);

  Engine& engine_;
  SoundStage stage_;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace scopeline::audio
