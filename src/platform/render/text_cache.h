#pragma once
// Rendered texts kept as textures: a text is laid out and rasterised once, and drawn from its
// texture every frame after that until it changes or goes unused.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/engine/ui.h"
#include "platform/render/fonts.h"
#include "platform/render/gl.h"

struct SDL_Surface;

namespace scopeline::render {

struct TextTexture {
  GLuint texture = 0;
  int width = 0;   // pixels
  int height = 0;
};

// White glyphs on transparent, lines aligned within the surface as `alignment` (already settled
// for the text's direction) says. The caller frees the surface. Nothing for an empty text.
SDL_Surface* RenderTextSurface(FontSet& fonts, const std::string& text, bool bold, int pixelSize,
                               float maxWidth, TextAlign alignment);

// The alignment a text is drawn with: a right-to-left (Persian) text laid out to one side
// stands at the right of its box, its lines each ending there; a centred one stays centred
// (a button's label).
TextAlign DrawnAlignment(const std::string& text, TextAlign asked);

class TextCache {
 public:
  explicit TextCache(FontSet& fonts) : fonts_(fonts) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture of `text` at `pixelSize`, wrapped to `maxWidth` pixels.
  const TextTexture& Get(const std::string& text, bool bold, int pixelSize, float maxWidth,
                         TextAlign alignment);
  // Ends a frame: textures not used for a while are freed.
  void EndFrame();
  size_t size() const { return entries_.size(); }
  // How many texts were rasterised so far (a cached text is not).
  uint64_t rendered() const { return rendered_; }

 private:
  struct Entry {
    TextTexture texture;
    uint64_t lastUsed = 0;
  };
  FontSet& fonts_;
  std::unordered_map<std::string, Entry> entries_;
  uint64_t frame_ = 0;
  uint64_t rendered_ = 0;
};

}  // namespace scopeline::render
