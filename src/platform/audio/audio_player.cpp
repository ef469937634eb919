/*
 * Opens a float stereo device through SDL, whose callback pulls its samples from the sound stage.
 * The callback runs on SDL's audio thread, so the stage is built before the device opens and
 * outlives its closing.
 */
#include "platform/audio/audio_player.h"

#include <SDL.h>

namespace scopeline::audio {

AudioPlayer::AudioPlayer(Engine& engine, SoundBook book, MixPlan plan)
    : engine_(engine), stage_(engine, std::move(book), std::move(plan)) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine_.Log(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioPlayer::Fill;
  want.userdata = this;
  SDL_AudioSpec got{};
  // Nothing may change: SDL converts the mixer's float stereo to the card's own format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device_ == 0) {
    engine_.Log(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
    // Undone here because the destructor returns early when there is no device.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // SDL opens a device paused; the callback starts only now.
  SDL_PauseAudioDevice(device_, 0);
}

AudioPlayer::~AudioPlayer() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // the callback has returned for good once this does
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A frame is two floats, 8 bytes, so a buffer of 8192 bytes asks for 1024 frames.
void AudioPlayer::Fill(void* self, Uint8* stream, int bytes) {
  auto* player = static_cast<AudioPlayer*>(self);
  player->stage_.Render(reinterpret_cast<float*>(stream),
                        static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

}  // namespace scopeline::audio
