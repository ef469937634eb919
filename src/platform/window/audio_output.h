#pragma once
// The seam between the window and whatever plays the game's sound. The window owns one (or
// none, for a silent run), tells it when the game loses and regains focus, and lets it catch up
// with the engine once per drawn frame.

namespace scopeline {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Paused while the window has no focus, and while the game itself asks for silence.
  virtual void SetPaused(bool paused) = 0;
  // Plays what the game asked for since the last call.
  virtual void Update() = 0;
};

}  // namespace scopeline
