#include "platform/i18n/rtl.h"
#include "platform/i18n/utf8.h"

#include <fribidi.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

namespace scopeline {
namespace {

// Stands in for a tag without a partner (or an empty pair) during the bidi pass: a neutral that
// joins with nothing, placed by its neighbours.
constexpr char32_t kObjectChar = 0xFFFC;
// Stands in for a placeholder during the bidi pass: a European digit, because the value that
// replaces a placeholder is a number, and it must be laid out like one.
constexpr char32_t kPlaceholderChar = U'0';

// Mirroring of brackets at right-to-left levels, Arabic presentation forms and lam-alef
// ligatures. Combining marks go after their letter, as a left-to-right renderer expects.
constexpr FriBidiFlags kFlags = FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_REORDER_NSM |
                                FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA;

bool HasRightToLeftLetter(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = NextCodePoint(text, i);
    const FriBidiCharType type = fribidi_get_bidi_type(cp);
    if (type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL) return true;
  }
  return false;
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// The length of the rich-text tag at `i` ("<name>", "<name=value ...>", "</name>"), or 0 when
// the '<' there is an ordinary character.
size_t TagLength(std::string_view text, size_t i, bool& closing, std::string_view& name) {
  size_t j = i + 1;
  closing = j < text.size() && text[j] == '/';
  if (closing) ++j;
  const size_t nameStart = j;
  while (j < text.size() && (IsAsciiLetter(text[j]) || (j > nameStart && IsAsciiDigit(text[j]))))
    ++j;
  if (j == nameStart) return 0;
  name = text.substr(nameStart, j - nameStart);
  if (closing) return j < text.size() && text[j] == '>' ? j + 1 - i : 0;
  while (j < text.size() && text[j] != '>' && text[j] != '<' && text[j] != '\n')
    ++j;
  return j < text.size() && text[j] == '>' ? j + 1 - i : 0;
}

// Tag names pair up regardless of case, as the renderer reads them.
bool SameTagName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return (x | 0x20) == (y | 0x20);  // names are ASCII letters and digits only
  });
}

// The length of the placeholder ("{0}", "{12}") at `i`, or 0.
size_t PlaceholderLength(std::string_view text, size_t i) {
  size_t j = i + 1;
  while (j < text.size() && IsAsciiDigit(text[j]))
    ++j;
  if (j == i + 1 || j >= text.size() || text[j] != '}') return 0;
  return j + 1 - i;
}

struct Token {
  enum class Kind { kChar, kTag, kPlaceholder };
  Kind kind = Kind::kChar;
  char32_t cp = 0;
  std::string_view text;  // the tag or placeholder as written
  std::string_view name;  // the tag's name
  bool closing = false;
  size_t partner = SIZE_MAX;  // the index of the matching tag's token
};

std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::vector<size_t> opened;  // indices of opening tags still waiting for their partner
  for (size_t i = 0; i < text.size();) {
    Token token;
    if (text[i] == '<') {
      const size_t length = TagLength(text, i, token.closing, token.name);
      if (length > 0) {
        token.kind = Token::Kind::kTag;
        token.text = text.substr(i, length);
        i += length;
        if (!token.closing) {
          opened.push_back(tokens.size());
        } else {
          // The innermost open tag of the same name; tags opened inside it that were never
          // closed stay without a partner.
          for (size_t k = opened.size(); k-- > 0;) {
            if (SameTagName(tokens[opened[k]].name, token.name)) {
              token.partner = opened[k];
              tokens[opened[k]].partner = tokens.size();
              opened.erase(opened.begin() + static_cast<std::ptrdiff_t>(k));
              break;
            }
          }
        }
        tokens.push_back(token);
        continue;
      }
    } else if (text[i] == '{') {
      const size_t length = PlaceholderLength(text, i);
      if (length > 0) {
        token.kind = Token::Kind::kPlaceholder;
        token.text = text.substr(i, length);
        i += length;
        tokens.push_back(token);
        continue;
      }
    }
    token.kind = Token::Kind::kChar;
    token.cp = NextCodePoint(text, i);
    tokens.push_back(token);
  }
  return tokens;
}

// A pair of tags and the logical characters [begin, end) it surrounds.
struct Span {
  std::string_view open;
  std::string_view close;
  size_t begin = 0;
  size_t end = 0;
};

// The text as the bidi pass sees it: tags taken out (or, without partner, stood in for by one
// character), placeholders stood in for by one character.
struct LogicalText {
  std::u32string chars;
  std::vector<std::string> asWritten;  // per char: its text when it stands for a tag or placeholder
  std::vector<Span> spans;             // outer spans before the spans nested in them
};

LogicalText Strip(const std::vector<Token>& tokens) {
  LogicalText logical;
  auto addStandIn = [&](char32_t cp, std::string text) {
    logical.chars += cp;
    logical.asWritten.push_back(std::move(text));
  };
  std::vector<size_t> spanOfToken(tokens.size(), SIZE_MAX);
  for (size_t t = 0; t < tokens.size(); ++t) {
    const Token& token = tokens[t];
    switch (token.kind) {
      case Token::Kind::kChar:
        addStandIn(token.cp, {});
        break;
      case Token::Kind::kPlaceholder:
        addStandIn(kPlaceholderChar, std::string(token.text));
        break;
      case Token::Kind::kTag:
        if (token.partner == SIZE_MAX) {
          addStandIn(kObjectChar, std::string(token.text));
        } else if (!token.closing) {
          spanOfToken[t] = logical.spans.size();
          logical.spans.push_back(
              {token.text, tokens[token.partner].text, logical.chars.size(), 0});
        } else {
          Span& span = logical.spans[spanOfToken[token.partner]];
          span.end = logical.chars.size();
          if (span.begin == span.end) {
            // Nothing inside: the pair travels as one piece.
            addStandIn(kObjectChar, std::string(span.open) + std::string(span.close));
          }
        }
        break;
    }
  }
  std::erase_if(logical.spans, [](const Span& s) { return s.begin == s.end; });
  std::stable_sort(logical.spans.begin(), logical.spans.end(), [](const Span& a, const Span& b) {
    return a.begin != b.begin ? a.begin < b.begin : a.end > b.end;
  });
  return logical;
}

// Characters that only steer joining or direction; a left-to-right renderer would draw them as
// boxes. U+FEFF is also what the lam-alef ligature leaves in the alef's place.
bool IsDroppedAfterShaping(char32_t cp) {
  return cp == 0x200C || cp == 0x200D || cp == 0x200E || cp == 0x200F || cp == 0x061C ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

// Writes the tags needed so that exactly the spans covering logical char `at` are open, keeping
// `open` (span indices, outermost first) well nested.
void OpenSpansFor(const LogicalText& logical, size_t at, std::vector<size_t>& open,
                  std::string& out) {
  if (logical.spans.empty()) return;
  std::vector<size_t> wanted;
  for (size_t s = 0; s < logical.spans.size(); ++s) {
    if (logical.spans[s].begin <= at && at < logical.spans[s].end) wanted.push_back(s);
  }
  size_t common = 0;
  while (common < open.size() && common < wanted.size() && open[common] == wanted[common])
    ++common;
  while (open.size() > common) {
    out += logical.spans[open.back()].close;
    open.pop_back();
  }
  for (size_t k = common; k < wanted.size(); ++k) {
    out += logical.spans[wanted[k]].open;
    open.push_back(wanted[k]);
  }
}

// Lays out the logical chars [begin, end) (one line) as a right-to-left line and appends it.
void AppendLine(const LogicalText& logical, size_t begin, size_t end, std::string& out) {
  if (begin == end) return;
  const auto length = static_cast<FriBidiStrIndex>(end - begin);
  std::vector<FriBidiChar> visual(logical.chars.begin() + static_cast<std::ptrdiff_t>(begin),
                                  logical.chars.begin() + static_cast<std::ptrdiff_t>(end));
  std::vector<FriBidiCharType> types(visual.size());
  std::vector<FriBidiBracketType> brackets(visual.size());
  std::vector<FriBidiLevel> levels(visual.size());
  std::vector<FriBidiArabicProp> joining(visual.size());
  std::vector<FriBidiStrIndex> map(visual.size());
  std::iota(map.begin(), map.end(), 0);

  fribidi_get_bidi_types(visual.data(), length, types.data());
  fribidi_get_bracket_types(visual.data(), length, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_RTL;
  bool laidOut = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length,
                                                     &direction, levels.data()) != 0;
  if (laidOut) {
    fribidi_get_joining_types(visual.data(), length, joining.data());
    fribidi_join_arabic(types.data(), length, levels.data(), joining.data());
    fribidi_shape(kFlags, levels.data(), length, joining.data(), visual.data());
    laidOut = fribidi_reorder_line(kFlags, types.data(), length, 0, direction, levels.data(),
                                   visual.data(), map.data()) != 0;
  }
  if (!laidOut) {
    // FriBidi ran out of memory: the line is drawn as written rather than lost.
    visual.assign(logical.chars.begin() + static_cast<std::ptrdiff_t>(begin),
                  logical.chars.begin() + static_cast<std::ptrdiff_t>(end));
    std::iota(map.begin(), map.end(), 0);
  }

  std::vector<size_t> open;
  for (size_t v = 0; v < visual.size(); ++v) {
    const size_t at = begin + static_cast<size_t>(map[v]);
    OpenSpansFor(logical, at, open, out);
    if (!logical.asWritten[at].empty()) {
      out += logical.asWritten[at];
    } else if (!IsDroppedAfterShaping(visual[v])) {
      AppendUtf8(out, visual[v]);
    }
  }
  while (!open.empty()) {
    out += logical.spans[open.back()].close;
    open.pop_back();
  }
}

}  // namespace

std::string CorrectRightToLeft(std::string_view logicalUtf8) {
  if (!HasRightToLeftLetter(logicalUtf8)) return std::string(logicalUtf8);
  const LogicalText logical = Strip(Tokenize(logicalUtf8));
  std::string out;
  out.reserve(logicalUtf8.size() + logicalUtf8.size() / 2);
  size_t lineStart = 0;
  for (size_t i = 0; i <= logical.chars.size(); ++i) {
    const bool atEnd = i == logical.chars.size();
    if (!atEnd && (!logical.asWritten[i].empty() ||
                   fribidi_get_bidi_type(logical.chars[i]) != FRIBIDI_TYPE_BS)) {
      continue;
    }
    AppendLine(logical, lineStart, i, out);
    if (!atEnd) AppendUtf8(out, logical.chars[i]);
    lineStart = i + 1;
  }
  return out;
}

}  // namespace scopeline
