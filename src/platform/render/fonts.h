#pragma once
// The game's typefaces: Noto Sans for Latin and Noto Sans Arabic for Persian, Regular and Bold,
// read whole into memory (through the shipped-file reader), from the first folder that holds a
// good copy of each.

#include <SDL_ttf.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/text_layout.h"

namespace scopeline::render {

enum class Face { kLatin = 0, kArabic = 1 };

class FontSet {
 public:
  using Log = std::function<void(std::string_view)>;
  // The folders searched, in order: $SCOPELINE_FONTS, the copies the game ships
  // (ShippedFolder()/fonts), then Debian's places for fonts-noto-core.
  static std::vector<std::filesystem::path> SearchFolders();
  // Opens the four fonts (initialising SDL_ttf). A font that is there but cannot be used (a
  // damaged file, a folder or a FIFO in its place, a file far too large) is told to `log` in one
  // line and looked for in the next folder. On failure gives nothing and sets `error` to one
  // line that names the missing file and the package that provides it.
  static std::unique_ptr<FontSet> Open(std::string& error, const Log& log = {}) {
    return Open(SearchFolders(), error, log);
  }
  // The same, looking in `folders` only.
  static std::unique_ptr<FontSet> Open(const std::vector<std::filesystem::path>& folders,
                                       std::string& error, const Log& log = {});
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The font of `face` and weight at `pixelSize` (pixels on the screen).
  TTF_Font* Get(Face face, bool bold, int pixelSize);
  // Whether the font provides a glyph for `c`.
  bool Provides(Face face, bool bold, char32_t c);
  // The face that draws `c`: the Arabic one for Arabic script, the Latin one for other letters,
  // and, when that face lacks the glyph and the other has it, the other. -1 for spaces, digits
  // and punctuation that both have: they go with the run around them.
  int Choose(char32_t c, bool bold);
  // Width in pixels of a piece of text drawn run by run.
  float Measure(std::string_view text, bool bold, int pixelSize);
  // The distance from one line to the next at `pixelSize`: the larger of the two faces', or,
  // with `face`, that face's own (a text in one script keeps the spacing its face is made for).
  int LineSkip(bool bold, int pixelSize);
  int LineSkip(Face face, bool bold, int pixelSize);

 private:
  struct Loaded {
    std::string data;  // TTF_Font reads from it for as long as it is open
    TTF_Font* font = nullptr;
    int size = 0;
  };
  FontSet() = default;
  Loaded& Slot(Face face, bool bold) {
    return fonts_[static_cast<size_t>(face) * 2 + (bold ? 1 : 0)];
  }
  std::array<Loaded, 4> fonts_;
};

}  // namespace scopeline::render
