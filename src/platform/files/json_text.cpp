#include "platform/files/json_text.h"

#include <algorithm>

namespace scopeline::files {

std::optional<nlohmann::json> ParseJson(std::string_view name, std::string_view text,
                                        std::string& error) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // Turn the byte offset into a line and column a designer can find.
    const size_t at = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < at; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    if (const size_t colon = what.rfind(": "); colon != std::string::npos)
      what = what.substr(colon + 2);
    error = std::string(name) + " line " + std::to_string(line) + ", column " +
            std::to_string(column) + ": " + what;
    return std::nullopt;
  }
}

}  // namespace scopeline::files
