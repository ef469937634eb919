#pragma once
// Which quads of the overlay need drawing at all. The overlay is drawn back to front, and a
// screen opened over another covers it whole: what lies under a later opaque fill, what is fully
// transparent and what falls outside the window leaves no mark, and a first fill of one colour
// over the whole window is a clear. Pure data, so it is tested headless.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/ui.h"
#include "platform/render/atlas.h"
#include "platform/render/canvas.h"

namespace scopeline::render {

// A quad waiting to be drawn.
struct QueuedQuad {
  unsigned texture = 0;     // the GL texture it samples
  bool untextured = false;  // `texture` is plain white: the quad is its colours alone
  Rect rect;                // window pixels: top-left corner and size
  float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
  Color top, bottom;  // the colour along the top edge and along the bottom one
  Color border;
  float radius = 0.0f, borderWidth = 0.0f;  // window pixels
  // The rounded rectangle its shape and colours are measured on: `rect` itself, or the whole
  // of which it is a piece.
  std::optional<Rect> frame;
  // A piece of a picture every texel of which (as sampled) is fully opaque.
  bool opaqueTexels = false;

  const Rect& Frame() const { return frame ? *frame : rect; }

  bool PaintsBorder() const { return borderWidth > 0.0f && border.a > 0.0f; }
  // Every pixel it is drawn over is its own colour, whatever lay there before.
  bool OpaqueFill() const {
    return (untextured || opaqueTexels) && radius <= 0.0f && !PaintsBorder() && top.a >= 1.0f &&
           bottom.a >= 1.0f;
  }
};

struct QuadPlan {
  std::vector<bool> drawn;      // one for each quad, in order
  std::optional<size_t> clear;  // the quad drawn as a clear of the window, left out of `drawn`
};

QuadPlan PlanQuads(const std::vector<QueuedQuad>& quads, int width, int height);

// Adds `quad` to `out`; a rounded or bordered fill is cut into pieces: its corners (a pill's
// round ends), which alone need the rounded edge and the border worked out per pixel (by far
// the dearer shading on a software renderer); the rows and columns of pixels along the straight
// stretches of its edges, each a plain rectangle of whole pixels in the colour the rounded
// shading gives it there; and its inside as plain rectangles of whole pixels. The pieces cover
// the quad exactly, without overlapping, and paint the same colours.
void AddQuad(const QueuedQuad& quad, std::vector<QueuedQuad>& out);

// Cuts out of each quad of `quads` (drawn in order, back to front) the pixels a later opaque one
// (OpaqueFill) paints over: a backdrop under panels, a panel under the cards on it. What is
// left of a quad goes on in its place as pieces along whole pixel edges, measured on the quad's
// frame and sampling its picture where the whole quad would, so that every pixel left is shaded
// as before and every pixel cut is one a later quad paints whole. Overlaps of fewer than
// `leastCut` pixels are left drawn: a sliver saves less than its pieces cost.
std::vector<QueuedQuad> CutCovered(const std::vector<QueuedQuad>& quads, int leastCut = 256);

// The part of a `width` x `height` window the world still shows through, as whole pixels:
// the window less the opaque plain fills of `quads` (those OpaqueFill) that cover it from an
// edge right across, such as the black sides of a scope. The world is drawn only there. Covers
// that leave a hole in the middle are not worked out: what they hide is simply drawn.
struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;  // from the window's top-left corner
};
PixelBox WorldClip(const std::vector<QueuedQuad>& quads, int width, int height);

// The order to draw quads in so that quads of one state (texture, program, blending: `state`,
// one per quad) stand together in as few runs as it can, each run one draw call. Only the
// order of quads that do not overlap changes, so the picture is the same: a quad is never drawn
// before an earlier one it overlaps. Greedy: each quad joins the first run of its state after
// the last run holding a quad it overlaps, or starts a run at the end.
std::vector<size_t> BatchOrder(const std::vector<Rect>& rects, const std::vector<uint64_t>& state);

// What the texels of a picture are like, cell by cell, summarised once when the atlas is set:
// so that a picture drawn large is not shaded where it is transparent, not blended where it is
// opaque, and not sampled where it is of one colour.
enum class TexelKind : uint8_t {
  kClear,   // every texel fully transparent: leaves no mark
  kSolid,   // every texel the same colour
  kOpaque,  // every texel fully opaque
  kMixed,
};
struct PictureCells {
  static constexpr int kCell = 8;  // texels a side
  int width = 0, height = 0;       // the picture's, in texels
  int columns = 0, rows = 0;
  std::vector<TexelKind> kinds;  // rows from the top
  std::vector<uint32_t> colours;  // kSolid's colour, RGBA bytes from the lowest address
};
// `page` is RGBA rows from the top, `pageWidth` texels wide; `r` the picture on it.
PictureCells SummarisePicture(const uint8_t* page, int pageWidth, const AtlasRect& r);
// The same summary made a row of the page at a time, top to bottom, so that a page decoded in
// bands is summarised without ever being whole in memory: give it every row, then take Done().
class PictureSummary {
 public:
  explicit PictureSummary(const AtlasRect& r);
  // Row `y` of the page (RGBA texels from its left edge); rows outside the picture are passed by.
  void AddRow(const uint8_t* row, int y);
  PictureCells Done();

 private:
  struct Cell {
    bool any = false, same = true, clear = true, opaque = true;
    uint32_t first = 0;
  };
  AtlasRect rect_;
  PictureCells cells_;
  std::vector<Cell> state_;
};

// A piece of a picture drawn at a window rectangle: whole pixels, and what every texel its
// pixels sample is like (sampled bilinearly, so a texel beyond its edge counts).
struct PicturePiece {
  Rect rect;
  TexelKind kind;
  uint32_t colour;  // kSolid's
};
// Cuts picture `cells`, of which texels `tx0` to `tx1` across and `ty0` to `ty1` down show
// stretched over `at` (whole window pixels), into pieces of blocks of `block` pixels a side,
// joined where they are alike. The pieces cover `at` exactly without overlapping; clear ones are
// left out.
std::vector<PicturePiece> SplitPicture(const PictureCells& cells, const Rect& at, float tx0,
                                       float ty0, float tx1, float ty1, int block = 16);

// Places rectangles one by one on a page of a fixed size, on shelves that fill it from the
// top; for a cache of rendered texts that come and go. Each place keeps `padding` free pixels
// on every side. Nothing when a rectangle no longer fits: the page is then cleared and refilled.
class ShelfPacker {
 public:
  ShelfPacker(int width, int height, int padding);
  // Where a `w` x `h` rectangle goes (without its padding), or nothing when the page is full.
  std::optional<AtlasRect> Place(int w, int h);
  void Clear();
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  struct Shelf {
    int y, height, used;
  };
  int width_, height_, padding_;
  int top_ = 0;  // the first row under the lowest shelf
  std::vector<Shelf> shelves_;
};

}  // namespace scopeline::render
