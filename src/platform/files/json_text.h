#pragma once
// JSON text read by the game and its build tools, with syntax errors a person can find.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace scopeline::files {

// Parses JSON `text` from the file `name`. On a syntax error, gives nothing and sets `error` to
// "NAME line L, column C: what is wrong".
std::optional<nlohmann::json> ParseJson(std::string_view name, std::string_view text,
                                        std::string& error);

}  // namespace scopeline::files
