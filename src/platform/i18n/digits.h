#pragma once
// The digits a language writes: a Persian screen shows its numbers in Persian digits, whichever
// code put them there (a counter, a countdown, a translated sentence with a number filled in).

#include <string>
#include <string_view>

namespace scopeline {

// `text` with every ASCII digit written as the Persian digit of the same value (U+06F0 ...
// U+06F9). Digits inside rich-text tags (<size=40>, <color=#FFC83A>) and inside placeholders
// ({0}) are kept, since they are markup, not something a player reads.
std::string PersianDigits(std::string_view text);

}  // namespace scopeline
