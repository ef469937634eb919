#include "platform/i18n/digits.h"

#include <cctype>

namespace scopeline {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The length of the markup that starts at `i`: a tag <name...> or </name>, or a placeholder {N};
// 0 when none starts there.
size_t MarkupAt(std::string_view text, size_t i) {
  const char open = text[i];
  if (open != '<' && open != '{') return 0;
  const char close = open == '<' ? '>' : '}';
  const size_t end = text.find(close, i + 1);
  if (end == std::string_view::npos || end == i + 1) return 0;
  const std::string_view inside = text.substr(i + 1, end - i - 1);
  if (open == '{') {
    for (char c : inside)
      if (!IsDigit(c)) return 0;
  } else {
    const char first = inside[0] == '/' && inside.size() > 1 ? inside[1] : inside[0];
    if (!std::isalpha(static_cast<unsigned char>(first))) return 0;
  }
  return end - i + 1;
}

}  // namespace

std::string PersianDigits(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  size_t i = 0;
  while (i < text.size()) {
    if (const size_t markup = MarkupAt(text, i)) {
      out.append(text.substr(i, markup));
      i += markup;
      continue;
    }
    const char c = text[i++];
    if (!IsDigit(c)) {
      out += c;
      continue;
    }
    // U+06F0 + value, in UTF-8: DB B0 ... DB B9.
    out += static_cast<char>(0xDB);
    out += static_cast<char>(0xB0 + (c - '0'));
  }
  return out;
}

}  // namespace scopeline
