#pragma once
// The reference canvas: the landscape screen, in pixels, that the game's interface is laid out
// for. Interface positions and sizes in content/ are pixels of it, and a run's screen is this
// size unless its host sets another.

namespace scopeline {

inline constexpr int kReferenceWidth = 1920;
inline constexpr int kReferenceHeight = 1080;

}  // namespace scopeline
