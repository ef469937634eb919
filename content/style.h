#pragma once
// The game's look in one place: the palette, the type sizes and the shapes every screen uses.
// Screens take their colours from here by role, never as numbers of their own, so a change of
// the art direction is a change of this file.

#include <cstdint>

#include "platform/engine/screen.h"
#include "platform/engine/ui.h"
#include "state/chapters.h"

namespace scopeline::content::style {

// The reference canvas every screen is laid out on (origin bottom-left); windows scale it to fit.
inline constexpr float kCanvasWidth = static_cast<float>(kReferenceWidth);
inline constexpr float kCanvasHeight = static_cast<float>(kReferenceHeight);

// ---- palette ----
inline constexpr uint32_t kPanelRgb = 0x1B232B;
inline constexpr Color kPanel = Color::Hex(kPanelRgb, 0.92f);
// A link on a card: the card's own colour, so only its text shows, yet it takes the finger.
inline constexpr Color kLinkGround = Color::Hex(kPanelRgb);
inline constexpr Color kPanelBorder = Color::Hex(0x3A4754);
inline constexpr Color kHeader = Color::Hex(0x24303B);
inline constexpr Color kPrimary = Color::Hex(0xF2A81D);
inline constexpr Color kPrimaryText = Color::Hex(0x1B1B1B);
inline constexpr Color kSecondary = Color::Hex(0x33414E);
inline constexpr Color kText = Color::Hex(0xE8EDF2);
inline constexpr Color kTextSecondary = Color::Hex(0x9AA7B4);
inline constexpr Color kDisabled = Color::Hex(0x2A3138);
inline constexpr Color kDisabledText = Color::Hex(0x6C7883);
inline constexpr Color kCoins = Color::Hex(0xFFC83A);
inline constexpr Color kPoints = Color::Hex(0x4FC3F7);
inline constexpr Color kHealth = Color::Hex(0xE5484D);
inline constexpr Color kSuccess = Color::Hex(0x3DDC84);
inline constexpr Color kWarning = Color::Hex(0xFF6B57);
// The chosen one of a settings row's choices, its white label still readable.
inline constexpr Color kChosen = Color::Hex(0x2E7D5B);
// What lies behind a pop-up: the screen under it, darkened, and no longer pressable.
inline constexpr Color kScrim = Color::Hex(0x0B0F13, 0.78f);
// The ground of a panel that stands over another screen: opaque, so the two never mix.
inline constexpr Color kBackdrop = Color::Hex(0x0B0F13);
// The front screens' and full-page menus' ground.
inline constexpr Color kGround = Color::Hex(0x12181E);
inline constexpr Color kBlack = Color::Hex(0x000000);
// The mission's touch controls: dark glass with a light rim, so the world shows through.
inline constexpr Color kControl = Color::Hex(kPanelRgb, 0.45f);
inline constexpr Color kControlRim = Color::Hex(0xE8EDF2, 0.55f);
// The empty part of the player's health bar.
inline constexpr Color kHealthTrack = Color::Hex(0x0B0F13, 0.85f);
// The enemies' dots on the minimap.
inline constexpr Color kMapEnemy = Color::Hex(0xE5484D);
inline constexpr Color kToast = Color::Hex(kPanelRgb, 0.94f);

// The mission's sky by chapter: desert haze, harbour morning, cold snow, dusk, green fog.
inline constexpr Color kChapterSky[kChapterCount] = {Color::Hex(0xE3C79A), Color::Hex(0xA9CBE3),
                                                     Color::Hex(0xC7D6E6), Color::Hex(0x8C6A8E),
                                                     Color::Hex(0x9DB39A)};

// ---- type (pixels on the reference canvas); nothing a player reads is smaller than kBody ----
inline constexpr float kTitle = 64.0f;
inline constexpr float kHeading = 48.0f;
inline constexpr float kButtonText = 40.0f;
inline constexpr float kBody = 30.0f;
inline constexpr float kSmallest = 28.0f;

// ---- shapes ----
inline constexpr float kRadius = 18.0f;
inline constexpr float kBorder = 1.0f;
inline constexpr float kMargin = 40.0f;

}  // namespace scopeline::content::style
