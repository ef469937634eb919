#pragma once
// Helpers shared by the localisation tests. They build and show UTF-8 on their own, so that an
// expected string never passes through the code under test.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace scopeline::testing {

// A u8"" literal (char8_t in C++20) as the std::string the game passes around.
inline std::string Utf8(std::u8string_view text) {
  return std::string(text.begin(), text.end());
}

// "U+FEEA U+FB91 ..." for failure messages, where presentation forms are unreadable.
inline std::string CodePoints(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned cp = length == 1   ? lead
                  : length == 2 ? lead & 0x1Fu
                  : length == 3 ? lead & 0x0Fu
                                : lead & 0x07u;
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    i += length;
    char buffer[16];
    if (cp >= 0x20 && cp < 0x7F) {
      std::snprintf(buffer, sizeof buffer, "%c", static_cast<char>(cp));
    } else {
      std::snprintf(buffer, sizeof buffer, "[U+%04X]", cp);
    }
    out += buffer;
  }
  return out;
}

// Names each case of a parameterised test by its `name` member.
template <typename Case>
std::string NameOf(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

}  // namespace scopeline::testing
