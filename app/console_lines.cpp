/*
 * Splits script lines into words and writes numbers and texts in their printed form. Quote and the
 * quoted branch of SplitWords are inverses, so a change to the escapes in one needs the same
 * change in the other.
 */
#include "console_lines.h"

#include <charconv>

namespace scopeline::sim {

std::string FormatNumber(float value) {
  if (value == 0.0f) return "0";  // also for -0
  char buf[32];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, ptr) : "nan";
}

std::string Quote(const std::string& text) {
  std::string q = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (c == '\n') {
      q += "\\n";
    } else {
      q += c;
    }
  }
  return q + "\"";
}

std::optional<Words> SplitWords(const std::string& line, std::string& error) {
  Words words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    // A quote opens a quoted word only at the start of a word: `a"b` is one word with the quote
    // kept, while `"a"b` gives two, a and b. An empty pair `""` gives an empty word.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size()) {
          const char next = line[i++];
          word += next == 'n' ? '\n' : next;
        } else {
          word += c;
        }
      }
      if (!closed) {
        error = "unterminated quote";
        return std::nullopt;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace scopeline::sim
