#pragma once
// The command lines of `scopeline sim` and `scopeline play`, and the numbers scripts write: one
// reader for each kind of value, so that both commands take a value by the same rule.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host.h"

namespace scopeline {

// A whole number: [+|-]digits, nothing else.
bool ParseInt(const std::string& text, int& out);
// A whole number from 0 to 4294967295: [+]digits.
bool ParseUnsigned(const std::string& text, uint32_t& out);
// A plain decimal number, [+|-]digits[.digits][e[+|-]digits], finite and not too small for a
// float (1e-50 is refused rather than read as 0). No spaces, no hexadecimal, no inf or nan.
bool ParseFloat(const std::string& text, float& out);

// The longest side of a screen the game takes: the largest window and drawing buffer the
// desktop drivers make.
inline constexpr int kMaxScreenSide = 16384;
// `--screen WIDTHxHEIGHT`, each side 1 to kMaxScreenSide pixels. False, with `error` saying so,
// for anything else.
bool ParseScreen(const std::string& text, int& width, int& height, std::string& error);

// `--inset L,T,R,B` and the console's `inset`: the safe-area insets in window pixels, four whole
// numbers from 0 to kMaxScreenSide, left, top, right, bottom. False, with `error` saying so, for
// anything else.
bool ParseInsets(const std::string& text, Insets& insets, std::string& error);

// `--dpi N`: the screen's density in dots per inch a window lays out for instead of the
// display's, a number from 60 to 800. False, with `error` saying so, for anything else.
bool ParseDpi(const std::string& text, float& dpi, std::string& error);

// `scopeline play`'s options.
struct PlayOptions {
  std::filesystem::path save;  // the game's default save folder when empty
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool developer = false;  // the developer's keyboard aids answer (speed keys, advert reload)
  Insets inset;            // the safe-area insets asked for, window pixels
  float dpi = 0.0f;        // the density laid out for instead of the display's; 0 for none
};
// Parses the options after `play`; on a bad one gives nothing and sets `error`.
std::optional<PlayOptions> ParsePlayOptions(const std::vector<std::string>& args,
                                            std::string& error);

namespace sim {

// `scopeline sim`'s options: the run it asks the host for, and how the console shows it.
struct Options : HostOptions {
  bool window = false;       // also draw every frame in a window
  std::string script = "-";  // "-" reads standard input
};

// Parses the options after `sim`. On a bad option, gives nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

// The run the options ask for, with worker results handed over at their due frame.
HostOptions HostOptionsOf(const Options& options);

}  // namespace sim
}  // namespace scopeline
