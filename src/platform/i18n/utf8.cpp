/*
 * Converts between UTF-8 bytes and code points, with decoding built on one step function that
 * moves the caller's index forward on every path, so looping over damaged text still ends.
 */
#include "platform/i18n/utf8.h"

#include "platform/base/assert.h"

namespace scopeline {
namespace {

constexpr char32_t kReplacementChar = 0xFFFD;

}  // namespace

char32_t NextCodePoint(std::string_view text, size_t& i) {
  SCOPELINE_ASSERT(i < text.size(), "NextCodePoint past the end of its text");
  // Where plain char is signed, bytes from 0x80 up would be negative and fail the range tests
  // below.
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
    minimum = 0x10000;
  } else {
    ++i;
    return kReplacementChar;
  }
  // Checked before the loop, which would otherwise read past the end of a cut-off sequence.
  if (text.size() - i < length) {
    ++i;
    return kReplacementChar;
  }
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      // Skipping only the lead lets the next call read the offending byte afresh, as it may start
      // a valid character.
      ++i;
      return kReplacementChar;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacementChar;
  }
  i += length;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // U+0641 becomes D9 81: 0x19 goes into the lead, 0x01 into the continuation byte.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size())
    out += NextCodePoint(text, i);
  return out;
}

}  // namespace scopeline
