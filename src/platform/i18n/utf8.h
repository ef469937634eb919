#pragma once
// UTF-8, as the game's texts are written: decoding that never fails (an invalid sequence gives
// U+FFFD for one byte, as do overlong forms and surrogates) and encoding.

#include <string>
#include <string_view>

namespace scopeline {

// The code point at `i`, moving `i` past it. `i` must be inside `text`.
char32_t NextCodePoint(std::string_view text, size_t& i);
// Every code point of `text`.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace scopeline
