/*
 * Turns requests for sounds into reports to the engine's observers; a nameless clip is ignored.
 * Play also marks the source as playing, which PlayOneShot leaves alone.
 */
#include "platform/engine/audio_source.h"

#include "platform/engine/engine.h"

namespace scopeline {

void AudioSource::Awake() {
  if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  engine().ReportSound(clip.name);
}

void AudioSource::PlayOneShot(const AudioClip& once) {
  if (!once) return;
  engine().ReportSound(once.name);
}

void PlayOneShotOn(const GameObject& object, const AudioClip& once) {
  if (auto* source = object.GetComponent<AudioSource>()) source->PlayOneShot(once);
}

}  // namespace scopeline
