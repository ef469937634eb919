#include "platform/render/text_cache.h"

#include "platform/render/gl_program.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace scopeline::render {
namespace {

// A text unused for this many frames gives its texture back.
constexpr uint64_t kUnusedFrames = 120;

SDL_Surface* NewSurface(int w, int h) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
  if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
  return s;
}

}  // namespace

std::vector<AtlasRect> InkBoxes(const uint8_t* rgba, int w, int h, int pitch) {
  std::vector<AtlasRect> boxes;
  bool open = false;  // a band of rows with ink is open
  for (int y = 0; y <= h; ++y) {
    int first = w, last = -1;
    if (y < h) {
      const uint8_t* row = rgba + static_cast<size_t>(y) * pitch;
      for (int x = 0; x < w; ++x) {
        if (row[x * 4 + 3] == 0) continue;
        first = std::min(first, x);
        last = x;
      }
    }
    if (last >= 0 && !open) {
      boxes.push_back({first, y, last - first + 1, 1});
      open = true;
    } else if (last >= 0) {
      AtlasRect& b = boxes.back();
      const int x1 = std::max(b.x + b.w, last + 1);
      b.x = std::min(b.x, first);
      b.w = x1 - b.x;
      b.h = y - b.y + 1;
    } else {
      open = false;
    }
  }
  return boxes;
}

TextAlign DrawnAlignment(const std::string& text, TextAlign asked) {
  return asked != TextAlign::kCenter && IsRightToLeft(text) ? TextAlign::kRight : asked;
}

SDL_Surface* RenderTextSurface(FontSet& fonts, const std::string& text, bool bold, int pixelSize,
                               float maxWidth, TextAlign alignment) {
  if (StripTags(text).empty()) return nullptr;
  // Wrapped with the tags still in: each line's colour spans are cut out below.
  const std::vector<std::string> lines = WrapLines(text, maxWidth, [&](std::string_view piece) {
    return fonts.Measure(StripTags(piece), bold, pixelSize);
  });
  // Each run in one font and one colour: white, or the <color=...> span's, which the text's own
  // colour (the quad's tint) then multiplies.
  struct ColoredRun : TextRun {
    SDL_Color color{255, 255, 255, 255};
  };
  auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  std::vector<std::vector<ColoredRun>> runs;
  OpenColors open;
  for (const std::string& line : lines) {
    std::vector<ColoredRun>& out = runs.emplace_back();
    for (const ColoredPiece& piece : SplitColors(line, open)) {
      SDL_Color color{255, 255, 255, 255};
      if (piece.color)
        color = {channel(piece.color->r), channel(piece.color->g), channel(piece.color->b),
                 channel(piece.color->a)};
      for (TextRun& run : SplitRuns(piece.text, [&](char32_t c) { return fonts.Choose(c, bold); }))
        out.push_back({std::move(run), color});
    }
  }
  // Lines as far apart as the faces the text is drawn from need: Persian's face stands taller
  // than Latin's, and an English text spaced for it would look double-spaced.
  int skip = 0;
  for (const auto& line : runs) {
    for (const TextRun& run : line)
      if (!run.text.empty()) skip = std::max(skip, fonts.LineSkip(static_cast<Face>(run.font), bold, pixelSize));
  }
  if (skip == 0) skip = fonts.LineSkip(Face::kLatin, bold, pixelSize);
  std::vector<SDL_Surface*> rendered;
  int width = 0;
  for (const auto& line : runs) {
    std::vector<SDL_Surface*> pieces;
    int lineWidth = 0, lineHeight = 0;
    for (const ColoredRun& run : line) {
      if (run.text.empty()) continue;
      TTF_Font* font = fonts.Get(static_cast<Face>(run.font), bold, pixelSize);
      SDL_Surface* piece = TTF_RenderUTF8_Blended(font, run.text.c_str(), run.color);
      if (!piece) continue;
      lineWidth += piece->w;
      lineHeight = std::max(lineHeight, piece->h);
      pieces.push_back(piece);
    }
    SDL_Surface* composed = NewSurface(lineWidth, skip);
    int x = 0;
    for (SDL_Surface* piece : pieces) {
      // Each run sits on the common baseline: the faces differ in ascent, so runs are centred
      // on the line's height.
      SDL_Rect to{x, (skip - piece->h) / 2, piece->w, piece->h};
      SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(piece, nullptr, composed, &to);
      x += piece->w;
      SDL_FreeSurface(piece);
    }
    width = std::max(width, lineWidth);
    rendered.push_back(composed);
  }
  SDL_Surface* block = NewSurface(width, skip * static_cast<int>(rendered.size()));
  for (size_t i = 0; i < rendered.size(); ++i) {
    SDL_Surface* line = rendered[i];
    const int lineWidth = line->w;
    int x = 0;
    if (alignment == TextAlign::kCenter) x = (width - lineWidth) / 2;
    if (alignment == TextAlign::kRight) x = width - lineWidth;
    SDL_Rect to{x, skip * static_cast<int>(i), line->w, line->h};
    SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(line, nullptr, block, &to);
    SDL_FreeSurface(line);
  }
  return block;
}

namespace {

// The shared page, cleared a band at a time: a cleared copy of the whole page would cost as
// much memory again as the page, at the start of the game. Texts are drawn a texel to a pixel
// on whole pixels, so the nearest texel is all a pixel samples: the same colours as filtering,
// for a quarter of the texel reads.
GLuint MakeClearPage(int side) {
  const GLuint page = MakeTexture(side, side, nullptr, GL_NEAREST, GL_CLAMP_TO_EDGE);
  constexpr int kBand = 64;
  const std::vector<uint8_t> clear(static_cast<size_t>(side) * kBand * 4, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (int y = 0; y < side; y += kBand) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, side, std::min(kBand, side - y), GL_RGBA,
                    GL_UNSIGNED_BYTE, clear.data());
  }
  return page;
}

}  // namespace

TextCache::TextCache(FontSet& fonts) : fonts_(fonts) {
  page_ = MakeClearPage(side_);
}

void TextCache::Clear() {
  for (auto& [key, entry] : entries_)
    Free(entry);
  entries_.clear();
  packer_.Clear();
  pageFull_ = false;
}

void TextCache::LoseContext() {
  entries_.clear();
  packer_.Clear();
  pageFull_ = false;
  page_ = 0;
}

void TextCache::Restore() {
  if (page_) return;
  page_ = MakeClearPage(side_);
}

TextCache::~TextCache() {
  for (auto& [key, entry] : entries_)
    Free(entry);
  glDeleteTextures(1, &page_);
}

size_t TextCache::textureBytes() const {
  size_t bytes = page_ ? static_cast<size_t>(side_) * side_ * 4 : 0;
  for (const auto& [key, entry] : entries_) {
    if (!entry.onPage && entry.texture.texture)
      bytes += static_cast<size_t>(entry.texture.width) * entry.texture.height * 4;
  }
  return bytes;
}

void TextCache::Free(Entry& entry) {
  if (!entry.onPage && entry.texture.texture) glDeleteTextures(1, &entry.texture.texture);
  entry.texture = {};
}

const TextTexture& TextCache::Get(const std::string& text, bool bold, int pixelSize, float maxWidth,
                                  TextAlign alignment) {
  std::string key = text;
  key += '\0';
  key += std::to_string(pixelSize) + (bold ? "b" : "r") +
         std::to_string(static_cast<int>(std::lround(maxWidth))) +
         std::to_string(static_cast<int>(alignment));
  auto [it, added] = entries_.try_emplace(std::move(key));
  Entry& entry = it->second;
  entry.lastUsed = frame_;
  if (!added) return entry.texture;
  ++rendered_;
  SDL_Surface* surface = RenderTextSurface(fonts_, text, bold, pixelSize, maxWidth, alignment);
  if (!surface) return entry.texture;
  TextTexture& t = entry.texture;
  t.width = surface->w;
  t.height = surface->h;
  t.ink = InkBoxes(static_cast<const uint8_t*>(surface->pixels), t.width, t.height, surface->pitch);
  const std::optional<AtlasRect> place = pageFull_ ? std::nullopt : packer_.Place(t.width, t.height);
  if (place) {
    // The padding around it is cleared with it: the page may hold an older text there.
    const int pad = 1;
    const int pw = t.width + 2 * pad, ph = t.height + 2 * pad;
    std::vector<uint8_t> padded(static_cast<size_t>(pw) * ph * 4, 0);
    for (int y = 0; y < t.height; ++y) {
      std::memcpy(padded.data() + (static_cast<size_t>(y + pad) * pw + pad) * 4,
                  static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                  static_cast<size_t>(t.width) * 4);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, page_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, place->x - pad, place->y - pad, pw, ph, GL_RGBA,
                    GL_UNSIGNED_BYTE, padded.data());
    const float side = static_cast<float>(side_);
    t.texture = page_;
    t.u0 = static_cast<float>(place->x) / side;
    t.v0 = static_cast<float>(place->y) / side;
    t.u1 = static_cast<float>(place->x + t.width) / side;
    t.v1 = static_cast<float>(place->y + t.height) / side;
    entry.onPage = true;
  } else {
    // No room left this frame: drawn from its own texture until the page is emptied.
    pageFull_ = true;
    t.texture = MakeTexture(t.width, t.height, surface->pixels, GL_NEAREST, GL_CLAMP_TO_EDGE,
                            surface->pitch / 4);
  }
  SDL_FreeSurface(surface);
  return t;
}

void TextCache::EndFrame() {
  ++frame_;
  if (pageFull_) {
    // Emptied all at once: the texts of the next frame are laid out afresh, packed tight again.
    for (auto it = entries_.begin(); it != entries_.end();) {
      Free(it->second);
      it = entries_.erase(it);
    }
    packer_.Clear();
    pageFull_ = false;
    if (side_ < kPageSize && page_) {
      // Out of room: the page grows, once, to the largest, as no text is on it.
      glDeleteTextures(1, &page_);
      side_ = kPageSize;
      page_ = MakeClearPage(side_);
      packer_ = ShelfPacker(side_, side_, 1);
    }
    return;
  }
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kUnusedFrames) {
      Free(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace scopeline::render
