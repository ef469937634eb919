#pragma once
// The console's lines: a script line split into words, what a line that cannot run gives, and
// the forms numbers and texts print in.

#include <optional>
#include <string>
#include <vector>

namespace scopeline::sim {

using Words = std::vector<std::string>;

// Why a line did not run: status 1 for a failed expect, 2 for a malformed line or an unknown
// name; the message follows `error LINE: ` or `expect failed LINE: `.
struct Failure {
  int status;
  std::string message;
};
// What running a line gives: nothing when it ran.
using Outcome = std::optional<Failure>;

// Splits a script line into words: separated by spaces, a word with spaces written in double
// quotes (with \" and \\ inside). Gives nothing and sets `error` for an unterminated quote.
std::optional<Words> SplitWords(const std::string& line, std::string& error);

// Numbers in their shortest exact decimal form: 1, 0.2, -38.
std::string FormatNumber(float value);
// A text between double quotes, with " and \ (and line breaks) escaped.
std::string Quote(const std::string& text);

}  // namespace scopeline::sim
