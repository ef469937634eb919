#pragma once
// Animation as the game drives it. Nothing is drawn headless; what the game asks for is kept
// here and reported to the engine's observers (the console prints it).

#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace scopeline {

// A timed event of a clip: at `time` seconds into the clip, the operation `function` runs on
// every component of the animated object that has it.
struct AnimationEvent {
  float time = 0.0f;
  std::string function;
  OpArg arg;
};

struct AnimationClip {
  std::string name;
  float length = 0.0f;  // seconds; a clip plays once
  std::vector<AnimationEvent> events;
  // A clip with fades drives its object's opacity: rising from 0 over its first `fadeIn`
  // seconds, falling to 0 over its last `fadeOut`, and 0 after its end (the object stays
  // invisible until a clip plays again). An object whose animator has such a clip is invisible
  // until one plays (a toast waits unseen).
  float fadeIn = 0.0f;
  float fadeOut = 0.0f;
};

// Plays clips by name and fires triggers. A clip advances on the scaled clock and fires its
// events as it passes them; switching the component off stops its playback.
class Animator : public Component {
 public:
  std::vector<AnimationClip> clips;

  void Play(const std::string& clip);
  bool isPlaying() const { return playing_ != nullptr; }
  void Update() override;
  void SetTrigger(const std::string& trigger);
  // How opaque the clips leave the object now, 0 to 1 (see AnimationClip's fades); 1 for an
  // animator with no fading clip.
  float opacity() const;
  // The clip asked for last, and every clip and trigger so far (for tests).
  const std::string& currentClip() const { return currentClip_; }
  const std::vector<std::string>& playedClips() const { return played_; }
  const std::vector<std::string>& firedTriggers() const { return triggers_; }

 private:
  void FireEvent(const AnimationEvent& event);

  std::string currentClip_;
  const AnimationClip* playing_ = nullptr;
  bool fadedOut_ = false;  // the last clip had fades and ran to its end
  float clipTime_ = 0.0f;
  bool clipStarted_ = false;
  std::vector<std::string> played_;
  std::vector<std::string> triggers_;
};

}  // namespace scopeline
