/*
 * Reads text from command lines and scripts into checked numbers, sizes and insets, and builds the
 * options of the two commands from them. The number readers want the whole text to match, so
 * trailing characters are refused like a wrong value. ParseScreen, ParseInsets and ParseDpi sit on
 * ParseInt, add ranges and an error text, and write their results only when everything held. Both
 * command-line parsers loop over an Arguments walker and stop at the first bad option, with the
 * reason in the caller's error string.
 */
#include "options.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace scopeline {
namespace {

// A plain decimal number: [-]digits[.digits][e[+-]digits], with a digit on at least one side of
// the point. No spaces, no hexadecimal, no inf or nan.
bool IsDecimalNumber(std::string_view text) {
  // The lambda moves i past a run of digits and returns how many there were. The digits on both
  // sides of the point are added up, so "5." and ".5" pass with a count of 1, while "." and "-"
  // stop at 0.
  size_t i = 0;
  auto digits = [&] {
    const size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      ++i;
    return i - start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An exponent needs a digit of its own: 1e and 1e+ are refused.
    if (digits() == 0) return false;
  }
  return i == text.size();
}

// from_chars takes no leading plus, so it is stepped over here; a value too big for Number comes
// back as an error. With 12x the call succeeds but ptr stops before last, so the answer is false
// although out already holds 12: use out only after true.
template <typename Number>
bool ParseWhole(const std::string& text, Number& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last && first != last;
}

}  // namespace

bool ParseInt(const std::string& text, int& out) {
  return ParseWhole(text, out);
}

bool ParseUnsigned(const std::string& text, uint32_t& out) {
  return ParseWhole(text, out);
}

// Not std::from_chars: not every standard library the game is built with reads floats with it.
// strtof, after the check above, reads the same numbers to the same nearest float.
bool ParseFloat(const std::string& text, float& out) {
  const std::string number = !text.empty() && text[0] == '+' ? text.substr(1) : text;
  if (!IsDecimalNumber(number)) return false;
  char* end = nullptr;
  // strtof sets errno on a range error but never clears it, so an old ERANGE would be taken for
  // this call's.
  errno = 0;
  const float value = std::strtof(number.c_str(), &end);
  // 1e50 overflows to infinity and is refused here. The end check also catches a C locale whose
  // decimal point is not '.', where strtof stops early.
  if (end != number.c_str() + number.size() || !std::isfinite(value)) return false;
  // Too small for a float: refused rather than read as 0.
  if (errno == ERANGE && value == 0.0f) return false;
  out = value;
  return true;
}

bool ParseScreen(const std::string& text, int& width, int& height, std::string& error) {
  const size_t x = text.find('x');
  // Read into locals, so the caller keeps its old size when a side is bad. Splitting at the first
  // x leaves 720x2 as the height in 1280x720x2, which ParseInt refuses.
  int w = 0, h = 0;
  if (x == std::string::npos || !ParseInt(text.substr(0, x), w) ||
      !ParseInt(text.substr(x + 1), h) || w < 1 || h < 1) {
    error = "--screen wants WIDTHxHEIGHT in pixels, not '" + text + "'";
    return false;
  }
  if (w > kMaxScreenSide || h > kMaxScreenSide) {
    error = "--screen takes at most " + std::to_string(kMaxScreenSide) + " pixels a side, not '" +
            text + "'";
    return false;
  }
  width = w;
  height = h;
  return true;
}

bool ParseInsets(const std::string& text, Insets& insets, std::string& error) {
  std::vector<int> sides;
  size_t from = 0;
  bool ok = true;
  // Stops at a fifth value, enough to know the list is too long. A trailing comma leaves an empty
  // last piece, so 1,2,3,4, fails on that fifth piece.
  while (ok && sides.size() < 5) {
    const size_t comma = text.find(',', from);
    int side = 0;
    ok = ParseInt(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from),
                  side) &&
         side >= 0 && side <= kMaxScreenSide;
    sides.push_back(side);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (!ok || sides.size() != 4) {
    error = "an inset wants LEFT,TOP,RIGHT,BOTTOM in window pixels, each 0 to " +
            std::to_string(kMaxScreenSide) + ", not '" + text + "'";
    return false;
  }
  insets = {static_cast<float>(sides[0]), static_cast<float>(sides[1]),
            static_cast<float>(sides[2]), static_cast<float>(sides[3])};
  return true;
}

bool ParseDpi(const std::string& text, float& dpi, std::string& error) {
  int whole = 0;
  // Whole numbers only, so 96.5 is refused along with 59 and 801.
  if (!ParseInt(text, whole) || whole < 60 || whole > 800) {
    error = "--dpi wants a whole number of dots per inch from 60 to 800, not '" + text + "'";
    return false;
  }
  dpi = static_cast<float>(whole);
  return true;
}

namespace {

// Walks a command line: each option once, with its value where it takes one.
class Arguments {
 public:
  // Both references are kept, so the argument list and the error string must outlive the walker.
  Arguments(const std::vector<std::string>& args, std::string& error)
      : args_(args), error_(error) {}
  bool Next() { return ++at_ < args_.size(); }
  const std::string& current() const { return args_[at_]; }
  // The value after the current option; false (with the error set) when there is none.
  bool Value(std::string& out) {
    if (at_ + 1 >= args_.size()) {
      error_ = current() + " needs a value";
      return false;
    }
    // Moves onto the value, so current() gives the value from here on and the following Next()
    // goes past it. The value is not looked at: in --save --developer the second word is the
    // folder.
    out = args_[++at_];
    return true;
  }

 private:
  const std::vector<std::string>& args_;
  std::string& error_;
  // One before the first argument: the first Next() wraps it round to 0. current() and Value()
  // need a Next() that returned true.
  size_t at_ = static_cast<size_t>(-1);
};

}  // namespace

// An option given twice is applied twice and the last one stands: --dpi 96 --dpi 120 leaves 120.
std::optional<PlayOptions> ParsePlayOptions(const std::vector<std::string>& args,
                                            std::string& error) {
  PlayOptions o;
  Arguments a(args, error);
  std::string v;
  while (a.Next()) {
    // A reference into args, so it still names the option after Value() has moved on.
    const std::string& option = a.current();
    if (option == "--fullscreen") {
      o.fullscreen = true;
    } else if (option == "--developer") {
      o.developer = true;
    } else if (option == "--save") {
      if (!a.Value(v)) return std::nullopt;
      o.save = v;
    } else if (option == "--screen") {
      if (!a.Value(v) || !ParseScreen(v, o.width, o.height, error)) return std::nullopt;
    } else if (option == "--inset") {
      if (!a.Value(v) || !ParseInsets(v, o.inset, error)) return std::nullopt;
    } else if (option == "--dpi") {
      if (!a.Value(v) || !ParseDpi(v, o.dpi, error)) return std::nullopt;
    } else {
      error = "unknown option " + option;
      return std::nullopt;
    }
  }
  return o;
}

namespace sim {

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  // o.script starts as "-", which can also be given outright, so a flag has to tell whether a
  // script was named.
  bool haveScript = false;
  Arguments a(args, error);
  std::string v;
  while (a.Next()) {
    const std::string& option = a.current();
    if (option == "--save") {
      if (!a.Value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--save wants a folder, not ''";
        return std::nullopt;
      }
      o.save = v;
    } else if (option == "--fps") {
      if (!a.Value(v)) return std::nullopt;
      if (!ParseInt(v, o.fps) || o.fps < 1 || o.fps > 10000) {
        error = "--fps wants a whole number of frames per second, not '" + v + "'";
        return std::nullopt;
      }
    } else if (option == "--seed") {
      if (!a.Value(v)) return std::nullopt;
      if (!ParseUnsigned(v, o.seed)) {
        error = "--seed wants a whole number from 0 to 4294967295, not '" + v + "'";
        return std::nullopt;
      }
    } else if (option == "--clock") {
      if (!a.Value(v)) return std::nullopt;
      o.clock = LocalDateTime::Parse(v);
      if (!o.clock) {
        error = "--clock wants YYYY-MM-DDTHH:MM:SS, not '" + v + "'";
        return std::nullopt;
      }
    } else if (option == "--offline") {
      o.offline = true;
    } else if (option == "--window") {
      o.window = true;
    } else if (option == "--screen") {
      if (!a.Value(v) || !ParseScreen(v, o.screenWidth, o.screenHeight, error)) {
        return std::nullopt;
      }
    } else if (option == "--inset") {
      if (!a.Value(v) || !ParseInsets(v, o.inset, error)) return std::nullopt;
    } else if (option == "--dpi") {
      if (!a.Value(v) || !ParseDpi(v, o.dpi, error)) return std::nullopt;
    } else if (option.size() > 1 && option[0] == '-') {
      // A lone "-" does not come here: it is one character long and is taken below as the script.
      error = "unknown option " + option;
      return std::nullopt;
    } else if (!haveScript) {
      o.script = option;
      haveScript = true;
    } else {
      error = "only one script can run, got '" + o.script + "' and '" + option + "'";
      return std::nullopt;
    }
  }
  return o;
}

HostOptions HostOptionsOf(const Options& options) {
  // Copies only the HostOptions part: window and script stay behind. The fields set below
  // overwrite whatever the copy brought.
  HostOptions host = options;
  // Replays must repeat exactly, frame for frame.
  host.handOver = HandOver::kAtDueFrame;
  // Scripts set the game's speed with the keys a developer uses.
  host.developerAids = true;
  // Scripts written before the first mission taught keep their lines: `tutorial on` asks.
  host.tutorial = false;
  return host;
}

}  // namespace sim
}  // namespace scopeline
