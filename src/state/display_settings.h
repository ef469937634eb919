#pragma once
// The player's display settings, kept in the store beside the other settings:
//   - the graphics quality ("graphicsQuality": 0 low, 1 medium, 2 high). Nothing stored means
//     nobody chose yet: the run draws at high, and the first window to draw a mission picks
//     one from its frame times (FirstQualityPick) and stores it. A player's choice is stored
//     the same way, so a pick never overwrites it: a pick only stores where nothing is.
//   - the screen edge margin ("screenEdgeMargin": a step 0 to 3), the room a player whose
//     phone has a cut-out or rounded corners the system does not tell of keeps clear at the
//     left and right edges of the landscape screen: none, 2.5, 5 or 7.5 mm (a punch-hole
//     camera sits about 5 mm in, a notch a little deeper).
// A stored value of another type or out of range reads as nothing stored (the quality) or no
// margin, and is replaced at the next choice.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/engine/graphics_quality.h"

namespace scopeline {

class Engine;
class SettingsStore;

namespace keys {
inline constexpr std::string_view kGraphicsQuality = "graphicsQuality";
inline constexpr std::string_view kScreenEdgeMargin = "screenEdgeMargin";
}  // namespace keys

// ---- graphics quality ----

// "low", "medium", "high"; and back (nothing for any other word).
std::string_view NameOf(GraphicsQuality quality);
std::optional<GraphicsQuality> GraphicsQualityNamed(std::string_view name);

// The quality stored, or nothing when none is (or what is stored is no quality).
std::optional<GraphicsQuality> StoredGraphicsQuality(const SettingsStore& store);
// The player's choice: stored, flushed and drawn from the next frame on.
void StoreGraphicsQuality(Engine& engine, GraphicsQuality quality);

// The quality for a device whose frames took `medianMs` at the start (drawn at high): high
// where high holds 60 frames a second with room to spare, medium where it is a little slow,
// low where it is far behind.
inline constexpr double kHighMostMs = 18.0;
inline constexpr double kMediumMostMs = 28.0;
GraphicsQuality QualityForFrameTime(double medianMs);

// The first start's pick, fed the window's frame times while a mission is drawn: the first
// kSettleFrames are left out (the pictures and programs being made), the median of the next
// kMeasuredFrames decides. It stores its pick only where nothing is stored, and gives up at
// once when something is (the player chose, or an earlier run picked).
class FirstQualityPick {
 public:
  static constexpr int kSettleFrames = 30;
  static constexpr int kMeasuredFrames = 120;
  // Feeds one frame of `ms`; true when this frame decided (the pick is stored and applied).
  bool Frame(Engine& engine, double ms);
  bool done() const { return done_; }
  // The pick made from `frames`, the measured frames' times (kMeasuredFrames or more).
  static GraphicsQuality Decide(std::span<const double> frames);

 private:
  bool done_ = false;
  int seen_ = 0;
  double times_[kMeasuredFrames] = {};
};

// ---- the screen edge margin ----

inline constexpr int32_t kEdgeMarginSteps = 4;
// The margin of each step, millimetres.
float EdgeMarginMillimetres(int32_t step);
// The stored step (0 where none is, or what is stored is no step).
int32_t StoredEdgeMargin(const SettingsStore& store);
// The player's choice: stored, flushed and applied.
void StoreEdgeMargin(Engine& engine, int32_t step);

// Hands the stored quality and margin to the engine: at start and whenever the store was reset.
void ApplyStoredDisplaySettings(Engine& engine);

}  // namespace scopeline
