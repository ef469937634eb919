#include "platform/i18n/localizer.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <utility>

namespace scopeline {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kLogPrefix = "Localization: ";
constexpr std::string_view kNothingTaken = "; nothing was taken from it";
// The values of a table's "direction".
constexpr std::string_view kLeftToRight = "left-to-right";
constexpr std::string_view kRightToLeft = "right-to-left";

struct ParsedTable {
  std::string language;
  std::optional<bool> rightToLeft;  // as the file's "direction" says; unsaid when it has none
  std::map<std::string, std::string, std::less<>> terms;
};

// Where a designer finds byte `offset` (0-based) of `text` in an editor: line and column, both
// from 1, the column counted in characters so that Persian text does not throw it off.
std::string Position(std::string_view text, size_t offset) {
  size_t line = 1;
  size_t column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      ++line;
      column = 1;
    } else if ((byte & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's message without its own prefix and position.
std::string SyntaxProblem(const Json::parse_error& e) {
  std::string what = e.what();
  const size_t column = what.find("column ");
  if (column != std::string::npos) {
    if (const size_t colon = what.find(": ", column); colon != std::string::npos)
      return what.substr(colon + 2);
  }
  if (const size_t bracket = what.find("] "); bracket != std::string::npos)
    return what.substr(bracket + 2);
  return what;
}

// nlohmann places a syntax error at the last byte read. That is right for a bad character (the
// lexer stops on it) but for an unexpected token it is the token's end, and a designer looks for
// where that token starts (the "key" that follows a missing comma). A second, SAX pass hands over
// the token itself, which gives its start.
class TokenStartFinder final : public Json::json_sax_t {
 public:
  size_t start = 0;
  size_t position = 0;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(size_t at, const std::string& lastToken, const Json::exception&) override {
    // The token comes with control bytes spelled "<U+001F>": count those as one byte each.
    size_t length = lastToken.size();
    for (size_t k = lastToken.find("<U+00"); k != std::string::npos;
         k = lastToken.find("<U+00", k + 1)) {
      if (k + 8 <= lastToken.size() && lastToken[k + 7] == '>') length -= 7;
    }
    position = at;
    start = at >= length ? at - length : 0;
    return false;
  }
};

// The byte offset (from 0) that the syntax error `e` in `text` points a designer to.
size_t SyntaxErrorOffset(std::string_view text, const Json::parse_error& e) {
  const size_t lastRead = e.byte > 0 ? e.byte - 1 : 0;
  // A bad character: nlohmann stopped on it.
  if (std::string_view(e.what()).find("; last read: ") != std::string_view::npos) return lastRead;
  TokenStartFinder finder;
  bool parsed = true;
  try {
    parsed = Json::sax_parse(text.begin(), text.end(), &finder);
  } catch (const Json::exception&) {
  }
  if (parsed) return lastRead;
  // Cut off: the text ends where something more was expected.
  if (finder.position > text.size()) return text.size();
  return finder.start;
}

std::optional<ParsedTable> ParseTable(std::string_view fileName, std::string_view text,
                                      std::string& error) {
  const std::string file(fileName);
  Json json;
  try {
    json = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    error = file + " " + Position(text, SyntaxErrorOffset(text, e)) + ": " + SyntaxProblem(e);
    return std::nullopt;
  } catch (const Json::exception& e) {
    error = file + ": " + e.what();
    return std::nullopt;
  }
  if (!json.is_object()) {
    error = file + ": a term table must be an object with \"language\" and \"terms\", not " +
            std::string(json.type_name());
    return std::nullopt;
  }
  const auto language = json.find("language");
  if (language == json.end() || !language->is_string() ||
      language->get_ref<const std::string&>().empty()) {
    error = file + ": \"language\" must be the language's name as a non-empty string";
    return std::nullopt;
  }
  const auto terms = json.find("terms");
  if (terms == json.end() || !terms->is_object()) {
    error = file + ": \"terms\" must be an object of term keys and their texts";
    return std::nullopt;
  }
  ParsedTable table;
  table.language = language->get<std::string>();
  if (const auto direction = json.find("direction"); direction != json.end()) {
    const bool known =
        direction->is_string() && (*direction == kLeftToRight || *direction == kRightToLeft);
    if (!known) {
      error = file + ": \"direction\" must be \"" + std::string(kLeftToRight) + "\" or \"" +
              std::string(kRightToLeft) + "\"";
      return std::nullopt;
    }
    table.rightToLeft = *direction == kRightToLeft;
  }
  for (const auto& [key, value] : terms->items()) {
    if (key.empty()) {
      error = file + ": a term has an empty key";
      return std::nullopt;
    }
    if (!value.is_string()) {
      error =
          file + ": term \"" + key + "\" must be a string, not " + std::string(value.type_name());
      return std::nullopt;
    }
    table.terms.emplace(key, value.get<std::string>());
  }
  return table;
}

}  // namespace

Localizer::Localizer(SettingsStore& store, LogSink log) : store_(store), log_(std::move(log)) {
  const std::string& stored = store_.GetString(kLanguageKey);
  current_ = stored.empty() ? std::string(kDefaultLanguage) : stored;
}

bool Localizer::LoadTable(std::string_view fileName, std::string_view text) {
  std::string error;
  std::optional<ParsedTable> parsed = ParseTable(fileName, text, error);
  if (!parsed) {
    Log(std::string(kLogPrefix) + error + std::string(kNothingTaken));
    return false;
  }
  if (parsed->rightToLeft) rightToLeft_[parsed->language] = *parsed->rightToLeft;
  Table& table = tables_[parsed->language];
  for (auto& [key, asWritten] : parsed->terms) {
    table.insert_or_assign(key, Text{std::move(asWritten), std::nullopt});
  }
  return true;
}

void Localizer::SetCurrentLanguage(std::string_view language) {
  if (language.empty()) {
    Log(std::string(kLogPrefix) + "a language needs a name; staying with " + current_);
    return;
  }
  current_ = language;
  store_.SetString(kLanguageKey, language);
}

bool Localizer::IsRightToLeft(std::string_view language) const {
  const auto found = rightToLeft_.find(language);
  return found != rightToLeft_.end() && found->second;
}

bool Localizer::Knows(std::string_view term) const {
  const auto table = tables_.find(current_);
  if (table == tables_.end()) return false;
  const auto text = table->second.find(term);
  return text != table->second.end() && !text->second.asWritten.empty();
}

std::string Localizer::Translate(std::string_view term) {
  if (const auto table = tables_.find(current_); table != tables_.end()) {
    // An empty text says as little as a missing one: both show the key.
    if (const auto text = table->second.find(term);
        text != table->second.end() && !text->second.asWritten.empty()) {
      if (!IsRightToLeft(current_)) return text->second.asWritten;
      if (!text->second.corrected)
        text->second.corrected = CorrectRightToLeft(text->second.asWritten);
      return *text->second.corrected;
    }
  }
  // Asked every frame by the texts on screen: say it once.
  auto& reported = reportedMissing_[current_];
  if (reported.find(term) == reported.end()) {
    reported.emplace(term);
    Log(std::string(kLogPrefix) + "no " + current_ + " text for term \"" + std::string(term) +
        "\"; showing the key");
  }
  return std::string(term);
}

void Localizer::Log(std::string_view line) const {
  if (log_) log_(line);
}

std::string FillPlaceholders(std::string_view text,
                             std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '{') {
      size_t j = i + 1;
      size_t index = 0;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - i <= 9) {
        index = index * 10 + static_cast<size_t>(text[j] - '0');
        ++j;
      }
      if (j > i + 1 && j < text.size() && text[j] == '}' && index < values.size()) {
        out += values.begin()[index];
        i = j + 1;
        continue;
      }
    }
    out += text[i];
    ++i;
  }
  return out;
}

}  // namespace scopeline
