/*
 * Works out a window's layout and drag threshold from its size and its display's density, with
 * LayOutForWindow calling the other functions and leaving the density and scale in ScreenAsks.
 */
#include "platform/window/screen_metrics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/screen_asks.h"

namespace scopeline {

std::optional<Insets> PlatformSafeInsets(SDL_Window* /*window*/) {
  // SDL 2.26 tells no safe area; the Android port fills this in (docs/android.md).
  return std::nullopt;
}

float SaneDpi(bool told, float diagonalDpi) {
  // NaN would pass both range comparisons, hence the separate isfinite test.
  if (!told || !std::isfinite(diagonalDpi) || diagonalDpi < kLeastDpi || diagonalDpi > kMostDpi)
    return kFallbackDpi;
  return diagonalDpi;
}

float DisplayDpi(SDL_Window* window) {
  float diagonal = 0.0f;
  const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
  // A failed display lookup gives a negative index, which ends in the fallback density.
  const bool told = display >= 0 && SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) == 0;
  return SaneDpi(told, diagonal);
}

float DragPixels(float dpi) {
  // At 96 dpi this is 1.5 / 25.4 * 96, about 5.7 pixels.
  return std::max(2.0f, kDragMillimetres / 25.4f * dpi);
}

void LayOutForWindow(SDL_Window* window, Engine& engine) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  // A window without a size keeps the layout it had.
  if (w <= 0 || h <= 0) return;
  const float width = static_cast<float>(w), height = static_cast<float>(h);
  ScreenAsks& asks = engine.State<ScreenAsks>();
  asks.dpi = asks.dpiOverride > 0.0f ? asks.dpiOverride : DisplayDpi(window);
  asks.pixelsPerCanvas = CanvasScale(width, height);
  const Insets insets =
      PlatformSafeInsets(window).value_or(AskedOrMarginInsets(engine, asks.dpi));
  engine.SetLayout(LayoutFor(width, height, insets));
  // The threshold is handed over in canvas pixels, hence the division by the scale.
  engine.SetDragThreshold(DragPixels(asks.dpi) / CanvasScale(width, height));
}

}  // namespace scopeline
