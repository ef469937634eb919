#pragma once
// Audio as the game drives it. Nothing is heard headless; what the game asks for is reported
// to the engine's observers (the console prints it).

#include <string>

#include "platform/engine/object.h"

namespace scopeline {

// A sound by its name; empty means none.
struct AudioClip {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
};

class AudioSource : public Component {
 public:
  AudioClip clip;
  bool playOnAwake = false;
  // Music: while the source is active and enabled, the window's player keeps `clip` going
  // round on the music channel (nothing to hear headless).
  bool loop = false;

  void Play();  // plays `clip` from the start
  void PlayOneShot(const AudioClip& once);
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  void Awake() override;

 private:
  bool playing_ = false;
};

// Plays `once` on `object`'s audio source, the way the game's sounds of a thing come from that
// thing; an object without a source stays silent. Nothing is allocated.
void PlayOneShotOn(const GameObject& object, const AudioClip& once);

}  // namespace scopeline
