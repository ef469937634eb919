/*
 * Opens the four fonts, keeps each file's bytes in memory beside its font, and answers which face
 * draws a character and how wide text comes out. Open fills all four slots or gives nothing, so
 * the other methods use a slot's font without testing it. Measure cuts text into runs by Choose
 * and sizes each run with the font from Get. A slot holds one font whose size Get changes in
 * place, so a pointer from Get keeps the asked size only until that slot is asked for another.
 */
#include "platform/render/fonts.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/files/kept_files.h"
#include "platform/render/shipped_files.h"

namespace scopeline::render {
namespace {

// Slot counts face * 2 + bold, so the order must stay: Arabic bold is 1 * 2 + 1 = 3, the last
// name.
constexpr const char* kFiles[4] = {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf",
                                   "NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"};
constexpr int kOpenSize = 32;

// Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 'a' (0x61), while '['
// (0x5B) becomes '{' (0x7B), just past 'z', and stays neutral.
bool IsNeutral(char32_t c) {
  return c == ' ' || (c >= '0' && c <= '9') ||
         (c < 0x80 && !((c | 0x20) >= 'a' && (c | 0x20) <= 'z'));
}

}  // namespace

std::vector<std::filesystem::path> FontSet::SearchFolders() {
  std::vector<std::filesystem::path> folders;
  if (const char* own = std::getenv("SCOPELINE_FONTS"); own && *own) folders.emplace_back(own);
  // The copies the game ships: a phone has no font folder of its own to count on.
  folders.push_back(ShippedFolder() / "fonts");
  // On Linux, Debian's fonts-noto-core when the game's own copies are not there.
  folders.emplace_back("/usr/share/fonts/truetype/noto");
  folders.emplace_back("/usr/share/fonts/opentype/noto");
  folders.emplace_back("/usr/share/fonts/noto");
  return folders;
}

std::unique_ptr<FontSet> FontSet::Open(const std::vector<std::filesystem::path>& folders,
                                       std::string& error, const Log& log) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = std::string("fonts: SDL_ttf does not start: ") + TTF_GetError();
    return nullptr;
  }
  // Owned from the start, so an early return also closes the fonts already opened.
  std::unique_ptr<FontSet> set(new FontSet());
  for (size_t i = 0; i < 4; ++i) {
    Loaded& slot = set->fonts_[i];
    bool seen = false;
    for (const auto& folder : folders) {
      const std::filesystem::path file = folder / kFiles[i];
      std::string why;
      const Shipped got = ReadShipped(file, slot.data, why, files::kFontFileLimit);
      if (got == Shipped::kMissing) continue;
      seen = true;
      if (got == Shipped::kRead) {
        // The stream reads slot.data without copying it, so the bytes must stay put until the font
        // is closed.
        SDL_RWops* memory =
            SDL_RWFromConstMem(slot.data.data(), static_cast<int>(slot.data.size()));
        // The 1 hands the stream to SDL_ttf, which closes it even when opening fails.
        slot.font = memory ? TTF_OpenFontRW(memory, 1, kOpenSize) : nullptr;
        if (slot.font) break;
        why = std::string("it is not a font SDL_ttf can read: ") + TTF_GetError();
      }
      slot.data.clear();
      if (log) log("fonts: " + file.string() + " cannot be used (" + why + "); looking further");
    }
    if (!slot.font) {
      error = std::string("fonts: ") + kFiles[i] +
              (seen ? " has no copy that can be used" : " not found") + "; install Debian's package fonts-noto-core (or set SCOPELINE_FONTS to "
              "a folder that holds it)";
      return nullptr;
    }
    slot.size = kOpenSize;
    // The Localizer hands Persian over already in visual order and in presentation forms:
    // the shaper must keep that order, never reorder it again.
    TTF_SetFontDirection(slot.font, TTF_DIRECTION_LTR);
  }
  return set;
}

FontSet::~FontSet() {
  for (Loaded& slot : fonts_) {
    if (slot.font) TTF_CloseFont(slot.font);
  }
}

TTF_Font* FontSet::Get(Face face, bool bold, int pixelSize) {
  Loaded& slot = Slot(face, bold);
  // The size is noted only on success, so a failed change is tried again at the next call.
  if (slot.size != pixelSize && TTF_SetFontSize(slot.font, pixelSize) == 0) slot.size = pixelSize;
  return slot.font;
}

bool FontSet::Provides(Face face, bool bold, char32_t c) {
  return TTF_GlyphIsProvided32(Slot(face, bold).font, static_cast<Uint32>(c)) != 0;
}

int FontSet::Choose(char32_t c, bool bold) {
  if (IsNeutral(c) && Provides(Face::kLatin, bold, c) && Provides(Face::kArabic, bold, c))
    return -1;
  const Face wanted = IsArabicScript(c) ? Face::kArabic : Face::kLatin;
  const Face other = wanted == Face::kArabic ? Face::kLatin : Face::kArabic;
  // When neither face has the glyph, the wanted one stays.
  if (!Provides(wanted, bold, c) && Provides(other, bold, c)) return static_cast<int>(other);
  return static_cast<int>(wanted);
}

float FontSet::Measure(std::string_view text, bool bold, int pixelSize) {
  float width = 0.0f;
  for (const TextRun& run : SplitRuns(text, [&](char32_t c) { return Choose(c, bold); })) {
    int w = 0, h = 0;
    TTF_SizeUTF8(Get(static_cast<Face>(run.font), bold, pixelSize), run.text.c_str(), &w, &h);
    width += static_cast<float>(w);
  }
  return width;
}

int FontSet::LineSkip(bool bold, int pixelSize) {
  return std::max(LineSkip(Face::kLatin, bold, pixelSize), LineSkip(Face::kArabic, bold, pixelSize));
}

int FontSet::LineSkip(Face face, bool bold, int pixelSize) {
  return TTF_FontLineSkip(Get(face, bold, pixelSize));
}

}  // namespace scopeline::render
