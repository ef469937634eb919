#pragma once
// Right-to-left correction for Persian texts. The game's text renderer draws one glyph per code
// point from left to right and knows nothing of joining or direction, so Persian texts are turned
// into what it can draw: presentation forms in visual order.

#include <string>
#include <string_view>

namespace scopeline {

// Returns `logicalUtf8` (UTF-8 in reading order) in visual order for a left-to-right renderer:
// - Arabic-script letters (the Persian ones too) are joined and replaced by their isolated,
//   initial, medial and final presentation forms, lam followed by alef by its ligature;
//   zero-width joiners, non-joiners and bidi marks do their work and are then left out.
// - Every line (split at \n and the other paragraph separators, which are kept) is laid out as
//   a right-to-left line; numbers and Latin words inside it keep their left-to-right order, and
//   brackets are mirrored so that they still open towards their content.
// - Rich-text tags (<color=yellow>, </color>, <b>, <size=40> ...) are kept as written. A pair
//   surrounds exactly the characters it surrounded before; when bidi splits those characters into
//   several visual pieces, each piece gets its own pair. A pair spanning lines is closed at each
//   line's end and opened again on the next. A tag without a partner, or a pair with nothing
//   inside, stays as written where it falls in the line.
// - Placeholders {0}, {1} ... are kept as written and are placed like the number that will
//   replace them, so a number (or a tagged number) substituted afterwards reads correctly.
// A text with no right-to-left letter comes back unchanged, and so does an empty text. Invalid
// UTF-8 sequences in a text that is corrected come out as U+FFFD.
std::string CorrectRightToLeft(std::string_view logicalUtf8);

}  // namespace scopeline
