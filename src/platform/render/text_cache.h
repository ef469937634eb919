#pragma once
// Rendered texts kept as textures: a text is laid out and rasterised once, and drawn from its
// texture every frame after that until it changes or goes unused.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/ui.h"
#include "platform/render/fonts.h"
#include "platform/render/gl.h"
#include "platform/render/quad_plan.h"

struct SDL_Surface;

namespace scopeline::render {

struct TextTexture {
  GLuint texture = 0;
  int width = 0;  // pixels
  int height = 0;
  // Where it lies on `texture`: texts share one page, so that a screen's labels are drawn
  // together.
  float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
  // Where its glyphs are, in its pixels from its top-left corner: a box around the ink of each
  // line. Only these are drawn: the rest of the texture is transparent and would be shaded and
  // blended for nothing.
  std::vector<AtlasRect> ink;
};

// Boxes around the pixels of `rgba` (`w` x `h`, rows `pitch` bytes apart) that are not fully
// transparent: one for each band of rows with ink (a line of text, between empty rows), as
// wide as the ink of its rows. They do not overlap, and every pixel outside them is clear.
std::vector<AtlasRect> InkBoxes(const uint8_t* rgba, int w, int h, int pitch);

// White glyphs on transparent (the text's <color=...> spans in their colours), lines aligned within the surface as `alignment` (already settled
// for the text's direction) says. The caller frees the surface. Nothing for an empty text.
SDL_Surface* RenderTextSurface(FontSet& fonts, const std::string& text, bool bold, int pixelSize,
                               float maxWidth, TextAlign alignment);

// The alignment a text is drawn with: a right-to-left (Persian) text laid out to one side
// stands at the right of its box, its lines each ending there; a centred one stays centred
// (a button's label).
TextAlign DrawnAlignment(const std::string& text, TextAlign asked);

class TextCache {
 public:
  // The page all texts share, in pixels, at its largest; a text that does not fit gets a
  // texture of its own. It starts at a quarter of that (4 MB rather than 16: most screens' texts
  // fit in it), and grows to the largest when it runs out of room, as it is emptied.
  static constexpr int kPageSize = 2048;
  static constexpr int kFirstPageSize = 1024;

  explicit TextCache(FontSet& fonts);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture of `text` at `pixelSize`, wrapped to `maxWidth` pixels.
  const TextTexture& Get(const std::string& text, bool bold, int pixelSize, float maxWidth,
                         TextAlign alignment);
  // Ends a frame: textures not used for a while are freed. When the page ran out of room, it is
  // emptied here, between frames, and the texts still in use are laid out again as they come.
  void EndFrame();
  // Drops every text (they are laid out again as they are drawn); the page stays.
  void Clear();
  // The context is gone: forgets every texture without calling GL, and the texts with them.
  void LoseContext();
  // Makes the page again in the current context, after LoseContext.
  void Restore();
  size_t size() const { return entries_.size(); }
  GLuint page() const { return page_; }
  // The page's side now, in pixels.
  int pageSide() const { return side_; }
  // The bytes of the page and of the texts' own textures on the GPU now.
  size_t textureBytes() const;
  // How many texts were rasterised so far (a cached text is not).
  uint64_t rendered() const { return rendered_; }

 private:
  struct Entry {
    TextTexture texture;
    bool onPage = false;
    uint64_t lastUsed = 0;
  };
  void Free(Entry& entry);
  FontSet& fonts_;
  GLuint page_ = 0;
  int side_ = kFirstPageSize;
  ShelfPacker packer_{kFirstPageSize, kFirstPageSize, 1};
  bool pageFull_ = false;
  std::unordered_map<std::string, Entry> entries_;
  uint64_t frame_ = 0;
  uint64_t rendered_ = 0;
};

}  // namespace scopeline::render
