#include "platform/files/json_text.h"

#include <algorithm>

namespace scopeline::files {

namespace {
// "NAME line L, column C" of the byte at `at`: a place a designer can find.
std::string Where(std::string_view name, std::string_view text, size_t at) {
  size_t line = 1;
  size_t column = 1;
  for (size_t i = 0; i < at && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return std::string(name) + " line " + std::to_string(line) + ", column " +
         std::to_string(column);
}
}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view name, std::string_view text,
                                        std::string& error) {
  try {
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end());
    // The parser stops at a NUL as at the end of the text, so what follows one was never
    // read; JSON text holds none.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
      error = Where(name, text, nul) + ": a NUL byte";
      return std::nullopt;
    }
    return doc;
  } catch (const nlohmann::json::parse_error& e) {
    const size_t at = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
    std::string what = e.what();
    if (const size_t colon = what.rfind(": "); colon != std::string::npos)
      what = what.substr(colon + 2);
    error = Where(name, text, at) + ": " + what;
    return std::nullopt;
  }
}

}  // namespace scopeline::files
