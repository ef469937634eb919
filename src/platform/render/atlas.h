#pragma once
// The picture atlas: every SVG under content/art rasterised at build time and packed into pages
// no larger than kAtlasPageSide a side (ui.png, ui-1.png, ...), with ui.json naming each
// picture's page and rectangle:
//   {"version":2,"pages":[{"width":W,"height":H},...],
//    "pictures":{"NAME":{"page":P,"x":..,"y":..,"w":..,"h":..}, ...}}
// (version 1, one page with "width" and "height" at the top and no "page", is still read).
// Pixels, y from the top of the page; each picture has kAtlasPadding transparent pixels around it.
// Nothing here touches SDL or GL: the build's packer writes the index, the renderer reads it.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace scopeline {

inline constexpr int kAtlasPadding = 2;
// Every OpenGL ES 3.0 device takes textures this large; not every one takes larger.
inline constexpr int kAtlasPageSide = 2048;

struct AtlasRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  int page = 0;
};

struct AtlasPage {
  int width = 0;
  int height = 0;
};

struct AtlasIndex {
  std::vector<AtlasPage> pages;
  std::map<std::string, AtlasRect, std::less<>> pictures;

  // The file of page `page` beside ui.json: ui.png, then ui-1.png, ui-2.png, ...
  static std::string PageFile(size_t page);

  // Reads an index. On malformed input gives nothing and sets `error` to what is wrong and
  // where ("ui.json line 3, column 7: ..." for syntax, "picture \"coin\": ..." for a bad entry).
  // Every rectangle must be non-empty and lie inside its page.
  static std::optional<AtlasIndex> Parse(std::string_view json, std::string& error);
  // The index as the packer writes it; Parse(ToJson()) gives the same index back.
  std::string ToJson() const;

  // The picture's rectangle, or null when the atlas has no picture of that name.
  const AtlasRect* Find(std::string_view name) const;
};

// Finds pictures for a renderer and reports each missing name once: the caller draws its
// placeholder whenever Find gives null, and the log gets one line per name, not one per frame.
class PictureLookup {
 public:
  using LogFn = std::function<void(std::string_view)>;
  PictureLookup(const AtlasIndex& index, LogFn log) : index_(&index), log_(std::move(log)) {}

  const AtlasRect* Find(std::string_view name);

 private:
  const AtlasIndex* index_;
  LogFn log_;
  std::set<std::string, std::less<>> reported_;
};

// The packer's layout: places rectangles of the given sizes on pages no larger than
// maxSide x maxSide, each with `padding` free pixels on every side, none overlapping. Tall
// pictures go first onto shelves that fill a page from the top; one that fits no page opens
// the next. Gives the placed rectangles (in the order of `sizes`) and each page's size, or
// nothing when a picture is larger than a page.
struct AtlasLayout {
  std::vector<AtlasPage> pages;
  std::vector<AtlasRect> rects;
};
struct AtlasSize {
  int w = 0;
  int h = 0;
};
std::optional<AtlasLayout> LayoutAtlas(const std::vector<AtlasSize>& sizes, int maxSide,
                                       int padding = kAtlasPadding);

}  // namespace scopeline
