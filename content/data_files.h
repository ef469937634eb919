#pragma once
// The data files under content/data and content/sounds, built into the program so it finds them wherever it runs.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace scopeline::content {

// The text of content/data/NAME, or nothing when there is no such file.
std::optional<std::string_view> DataFile(std::string_view name);
// The text of content/sounds/NAME (the clips' recipes, "recipes.json"), or nothing.
std::optional<std::string_view> SoundFile(std::string_view name);

// Parses JSON `text` from the file `name`. On a syntax error, gives nothing and sets `error` to
// "NAME line L, column C: what is wrong".
std::optional<nlohmann::json> ParseJson(std::string_view name, std::string_view text,
                                        std::string& error);

// What a value of the wrong kind in a content file is, without the library's own prefix
// ("type must be number, but is string").
std::string WrongKind(const nlohmann::json::exception& fault);

// DataFile + ParseJson; a missing file is an error too.
std::optional<nlohmann::json> LoadJson(std::string_view name, std::string& error);

}  // namespace scopeline::content
