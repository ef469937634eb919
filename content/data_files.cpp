/*
 * Turns built-in content files into JSON; a missing file or a syntax error gives nothing and a
 * message naming the file.
 */
#include "content/data_files.h"

#include <string>

#include "platform/files/json_text.h"

namespace scopeline::content {

std::optional<nlohmann::json> ParseJson(std::string_view name, std::string_view text,
                                        std::string& error) {
  return files::ParseJson(name, text, error);
}

std::optional<nlohmann::json> LoadJson(std::string_view name, std::string& error) {
  const auto text = DataFile(name);
  if (!text) {
    error = std::string(name) + ": no such content file";
    return std::nullopt;
  }
  return ParseJson(name, *text, error);
}

std::string WrongKind(const nlohmann::json::exception& fault) {
  std::string what = fault.what();
  // Keeps what follows the last "] ", skipping both characters; a message without that mark is
  // kept whole.
  if (const size_t at = what.rfind("] "); at != std::string::npos) what = what.substr(at + 2);
  return what;
}

}  // namespace scopeline::content
