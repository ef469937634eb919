/*
 * Takes a text from tagged UTF-8 to pieces ready to draw: WrapLines breaks it into lines with the
 * tags still in, SplitColors cuts a line by colour and drops the tags, and SplitRuns cuts a piece
 * by font. The OpenColors stack is the one state carried from line to line, so a text's lines must
 * pass through SplitColors in order with the same stack. Wrapping hands the tags to the measuring
 * callback too, which has to leave them out of the width itself.
 */
#include "platform/render/text_layout.h"

namespace scopeline::render {

bool IsArabicScript(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
         (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

// One letter anywhere is enough, so a Latin line with a single Arabic-script word counts as
// right-to-left.
bool IsRightToLeft(std::string_view line) {
  for (char32_t c : DecodeUtf8(line)) {
    // Arabic digits and punctuation alone do not make a line right-to-left.
    if (IsArabicScript(c) && !(c >= 0x0660 && c <= 0x0669) && !(c >= 0x06F0 && c <= 0x06F9) &&
        c != 0x060C && c != 0x061B && c != 0x061F) {
      return true;
    }
  }
  return false;
}

std::string StripTags(std::string_view text) {
  static constexpr std::string_view kTags[] = {"color", "b", "i", "size", "material", "quad"};
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        std::string_view inner = text.substr(i + 1, close - i - 1);
        if (!inner.empty() && inner[0] == '/') inner.remove_prefix(1);
        const size_t end = inner.find('=');
        // Without an '=' the end is npos and the whole inner text is the name. The match is exact
        // and case-sensitive: "size=40" gives "size", which is known, while "Size" is not.
        const std::string_view name = inner.substr(0, end);
        bool known = false;
        for (std::string_view tag : kTags)
          known = known || name == tag;
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    // Only one character is copied even after an unknown tag, so a known tag further on is still
    // found: "a < b <i>" keeps "a < b " and loses "<i>".
    out += text[i++];
  }
  return out;
}

std::optional<Color> ColorNamed(std::string_view value) {
  // The size check keeps a lone quote, which is both front and back, from being cut to a negative
  // length.
  if (!value.empty() && value.front() == '"' && value.back() == '"' && value.size() >= 2)
    value = value.substr(1, value.size() - 2);
  if (!value.empty() && value[0] == '#' && (value.size() == 7 || value.size() == 9)) {
    uint32_t v = 0;
    for (char c : value.substr(1)) {
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) return std::nullopt;
      v = v * 16 + static_cast<uint32_t>(d);
    }
    if (value.size() == 7) return Color::Hex(v);
    // Eight digits fill the 32 bits exactly, alpha lowest: #FF000080 gives the colour FF0000 and
    // an alpha of 128 / 255, about 0.5.
    return Color::Hex(v >> 8, static_cast<float>(v & 0xFF) / 255.0f);
  }
  static constexpr struct {
    std::string_view name;
    uint32_t rgb;
  } kNamed[] = {{"white", 0xFFFFFF},  {"black", 0x000000}, {"red", 0xFF6B57},
                {"green", 0x3DDC84},  {"blue", 0x4FC3F7},  {"yellow", 0xFFC83A},
                {"orange", 0xF2A81D}, {"grey", 0x9AA7B4},  {"gray", 0x9AA7B4}};
  for (const auto& named : kNamed)
    if (named.name == value) return Color::Hex(named.rgb);
  return std::nullopt;
}

std::vector<ColoredPiece> SplitColors(std::string_view line, OpenColors& open) {
  std::vector<ColoredPiece> pieces;
  auto current = [&]() -> std::optional<Color> {
    if (open.empty()) return std::nullopt;
    return open.back();
  };
  auto add = [&](std::string_view text) {
    if (text.empty()) return;
    const std::optional<Color> color = current();
    // Text in the colour of the piece before it joins that piece, so a tag such as <b> in the
    // middle of a word does not cut it in two.
    if (!pieces.empty() && pieces.back().color.has_value() == color.has_value() &&
        (!color || (pieces.back().color->r == color->r && pieces.back().color->g == color->g &&
                    pieces.back().color->b == color->b && pieces.back().color->a == color->a))) {
      pieces.back().text += text;
      return;
    }
    pieces.push_back({std::string(text), color});
  };
  size_t i = 0;
  while (i < line.size()) {
    const size_t tag = line.find('<', i);
    if (tag == std::string_view::npos) {
      add(StripTags(line.substr(i)));
      break;
    }
    const size_t close = line.find('>', tag);
    if (close == std::string_view::npos) {
      add(StripTags(line.substr(i)));
      break;
    }
    add(StripTags(line.substr(i, tag - i)));
    const std::string_view inner = line.substr(tag + 1, close - tag - 1);
    if (inner.substr(0, 6) == "color=") {
      const std::optional<Color> color = ColorNamed(inner.substr(6));
      // Something is pushed even for an unknown colour, so that its closing tag pops this entry
      // and not the outer span's. In "<color=red>a<color=foo>b</color>c" the stack holds red
      // twice, then once, and "abc" comes out as one red piece.
      open.push_back(color ? color : current());
    } else if (inner == "/color") {
      if (!open.empty()) open.pop_back();
    } else {
      // The brackets go along, so that StripTags can judge the tag: a known one leaves nothing,
      // which add ignores, and an unknown one stays as text.
      add(StripTags(line.substr(tag, close - tag + 1)));
    }
    i = close + 1;
  }
  return pieces;
}

namespace {

std::vector<std::string> SplitWords(std::string_view paragraph) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < paragraph.size()) {
    const size_t next = paragraph.find(' ', i);
    const size_t end = next == std::string_view::npos ? paragraph.size() : next;
    // Empty stretches are skipped, so repeated, leading and trailing spaces vanish, and Join puts
    // single ones back.
    if (end > i) words.emplace_back(paragraph.substr(i, end - i));
    i = end + 1;
  }
  return words;
}

std::string Join(const std::vector<std::string>& words, size_t from, size_t to) {
  std::string line;
  for (size_t k = from; k < to; ++k) {
    if (k > from) line += ' ';
    line += words[k];
  }
  return line;
}

void WrapParagraph(std::string_view paragraph, float maxWidth, const Measure& measure,
                   std::vector<std::string>& lines) {
  const std::vector<std::string> words = SplitWords(paragraph);
  // An empty paragraph still takes a line, so "a\n\nb" gives three.
  if (words.empty()) {
    lines.emplace_back();
    return;
  }
  if (!IsRightToLeft(paragraph)) {
    size_t start = 0;
    while (start < words.size()) {
      // The first word is taken unmeasured, so the loop moves on even when that word is too wide.
      // The others are measured as a whole joined line, spaces included: with words of 40, spaces
      // of 10 and a box of 100, two words (90) fit and three (140) do not.
      size_t end = start + 1;
      while (end < words.size() && measure(Join(words, start, end + 1)) <= maxWidth)
        ++end;
      lines.push_back(Join(words, start, end));
      start = end;
    }
    return;
  }
  // Right to left: the first words read are the last ones of the visual string.
  size_t end = words.size();
  while (end > 0) {
    // The same filling from the other end: "D C B A" with room for two words gives "B A", then "D
    // C".
    size_t start = end - 1;
    while (start > 0 && measure(Join(words, start - 1, end)) <= maxWidth)
      --start;
    lines.push_back(Join(words, start, end));
    end = start;
  }
}

}  // namespace

std::vector<std::string> WrapLines(std::string_view text, float maxWidth, const Measure& measure) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (true) {
    const size_t next = text.find('\n', i);
    const size_t end = next == std::string_view::npos ? text.size() : next;
    WrapParagraph(text.substr(i, end - i), maxWidth, measure, lines);
    // The check comes after the wrapping, so an empty text gives one empty line and a final line
    // break adds one.
    if (next == std::string_view::npos) break;
    i = next + 1;
  }
  return lines;
}

std::vector<TextRun> SplitRuns(std::string_view line, const FontChoice& choose) {
  std::vector<TextRun> runs;
  std::string undecided;  // leading code points with no preference
  for (char32_t c : DecodeUtf8(line)) {
    const int font = choose(c);
    if (font < 0) {
      if (runs.empty()) {
        AppendUtf8(undecided, c);
      } else {
        AppendUtf8(runs.back().text, c);
      }
      continue;
    }
    if (runs.empty() || runs.back().font != font) {
      // The text held back goes to the first run alone, since later code points without a
      // preference join a run at once. With no preference for digits and spaces, "12 ab" is a
      // single run in the font of "a".
      runs.push_back({font, std::move(undecided)});
      undecided.clear();
    }
    AppendUtf8(runs.back().text, c);
  }
  // A line without any preference, such as one of digits, falls to font 0 rather than being lost.
  if (runs.empty() && !undecided.empty()) runs.push_back({0, std::move(undecided)});
  return runs;
}

}  // namespace scopeline::render
