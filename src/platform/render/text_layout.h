#pragma once
// How a text is laid out before it is drawn: rich-text tags taken out, paragraphs wrapped into
// the lines of their box, each line cut into runs that one font draws. Pure functions on UTF-8,
// with the measuring and the font choice passed in, so they are tested without a font.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ui.h"
#include "platform/i18n/utf8.h"

namespace scopeline::render {

// Arabic-script letters and their presentation forms (what a Persian text is made of).
bool IsArabicScript(char32_t c);
// Whether a line as the Localizer hands it over reads from right to left: it holds an
// Arabic-script letter.
bool IsRightToLeft(std::string_view line);

// The text with its rich-text tags (<color=...>, </color>, <b>, <size=40>, ...) taken out.
std::string StripTags(std::string_view text);

// The colour a <color=VALUE> tag names: #RRGGBB, #RRGGBBAA, or one of the names the texts use
// (white, black, red, green, blue, yellow, orange, grey); none for anything else.
std::optional<Color> ColorNamed(std::string_view value);

// A piece of a line drawn in one colour: a <color=...> span's, or the text's own (none).
struct ColoredPiece {
  std::string text;
  std::optional<Color> color;
};
// Cuts `line`, rich-text tags still in it, into its pieces by colour, the tags left out. `open`
// holds the spans still open when the line starts (the innermost last) and is left holding those
// open at its end, so a span that a wrap carries onto the next line keeps its colour there. A
// closing tag with nothing open changes nothing; a colour that is not known keeps the colour
// around it (and its closing tag closes it).
using OpenColors = std::vector<std::optional<Color>>;
std::vector<ColoredPiece> SplitColors(std::string_view line, OpenColors& open);

// Width of a piece of text in pixels, in whatever font the caller draws it with.
using Measure = std::function<float(std::string_view)>;

// Lines of `text` that fit `maxWidth`, top to bottom. Paragraphs split at line breaks first.
// A left-to-right paragraph fills lines from its first word. A right-to-left paragraph comes in
// visual order, so its first words stand at the right end: lines are filled from the right end
// of the visual words, and each line keeps the words' visual order, so the top line reads first.
// A word wider than the box stands on a line of its own.
std::vector<std::string> WrapLines(std::string_view text, float maxWidth, const Measure& measure);

// A piece of a line that one font draws.
struct TextRun {
  int font = 0;
  std::string text;
};
// The font that draws a code point best, by index; -1 when it has no preference (spaces,
// digits, punctuation), so the code point joins the run around it.
using FontChoice = std::function<int(char32_t)>;
// Cuts a line into runs, each the longest piece one font draws; code points without a
// preference go with the run before them (or, at the start, the run after them).
std::vector<TextRun> SplitRuns(std::string_view line, const FontChoice& choose);

}  // namespace scopeline::render
