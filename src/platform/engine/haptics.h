#pragma once
// The seam for a short buzz in the player's hands: a gamepad's rumble on a desktop, a phone's
// vibrator on a phone. The game asks for a buzz; whether the player wants them is the game's
// setting, not the seam's. Without a device that buzzes, the default keeps a count of what was
// asked, so tests can see it.

#include <memory>

namespace scopeline {

class Engine;

class Haptics {
 public:
  virtual ~Haptics() = default;
  // A buzz of `strength` (0 to 1, clamped) for `seconds` (at most a second; none when not
  // positive). Never fails: a device that cannot buzz ignores it.
  virtual void Rumble(float strength, float seconds) = 0;

  // The default: no device, each buzz only counted.
  static std::unique_ptr<Haptics> MakeDefault(Engine&);
};

// What the default keeps of the buzzes asked for.
class CountingHaptics : public Haptics {
 public:
  void Rumble(float strength, float seconds) override;
  int rumbles() const { return rumbles_; }
  float lastStrength() const { return lastStrength_; }
  float lastSeconds() const { return lastSeconds_; }

 private:
  int rumbles_ = 0;
  float lastStrength_ = 0.0f;
  float lastSeconds_ = 0.0f;
};

// A buzz's strength and length as every device takes them: strength within 0 to 1, length
// within 0 to 1 s; not-a-number becomes 0.
struct RumbleRequest {
  float strength = 0.0f;
  float seconds = 0.0f;
  static RumbleRequest Of(float strength, float seconds);
};

}  // namespace scopeline
