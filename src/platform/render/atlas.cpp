/*
 * Reads and writes the index of where each named picture lies on the atlas pages, and packs a set
 * of picture sizes onto pages. Parse stops at the first problem and returns no index, so one it
 * does return holds only non-empty rectangles inside a listed page. Both index versions end up in
 * the same pages and pictures, which ToJson writes and Find searches. PictureLookup adds a log
 * line for missing names. LayoutAtlas knows nothing of names: its rectangles match its input by
 * position.
 */
#include "platform/render/atlas.h"

#include <algorithm>
#include <numeric>

#include "platform/files/json_text.h"

namespace scopeline {

namespace {

using nlohmann::json;

// A whole number field of `object`, or an error naming it.
bool ReadInt(const json& object, const char* key, const std::string& where, int& out,
             std::string& error) {
  auto it = object.find(key);
  if (it == object.end()) {
    error = where + ": missing \"" + key + "\"";
    return false;
  }
  // A number written as 5.0 is stored as floating point, so it is refused although its value is
  // whole.
  if (!it->is_number_integer()) {
    error = where + ": \"" + key + "\" must be a whole number";
    return false;
  }
  const auto value = it->get<long long>();
  // The shift binds tighter than the comparison, so the limit is 1048576. It also keeps sums such
  // as x + w, at most 2097152, well within an int.
  if (value < 0 || value > 1 << 20) {
    error = where + ": \"" + key + "\" is out of range (" + std::to_string(value) + ")";
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

// A page no larger than the packer makes, so every device takes it; a larger one is refused
// here, before its picture is decoded into memory it may not have.
bool FitsADevice(const AtlasPage& page, const std::string& where, std::string& error) {
  if (page.width <= kAtlasPageSide && page.height <= kAtlasPageSide) return true;
  error = where + ": a page of " + std::to_string(page.width) + "x" + std::to_string(page.height) +
          " is larger than the largest the game makes (" + std::to_string(kAtlasPageSide) +
          " a side)";
  return false;
}

}  // namespace

// Page 0 carries no number, so a one-page atlas is just "ui.png"; page 1 is "ui-1.png".
std::string AtlasIndex::PageFile(size_t page) {
  return page == 0 ? "ui.png" : "ui-" + std::to_string(page) + ".png";
}

std::optional<AtlasIndex> AtlasIndex::Parse(std::string_view text, std::string& error) {
  auto parsed = files::ParseJson("ui.json", text, error);
  if (!parsed) return std::nullopt;
  const json& doc = *parsed;
  if (!doc.is_object()) {
    error = "ui.json: the index must be an object";
    return std::nullopt;
  }
  int version = 0;
  if (!ReadInt(doc, "version", "ui.json", version, error)) return std::nullopt;
  if (version != 1 && version != 2) {
    error = "ui.json: version " + std::to_string(version) + " is not supported (1 and 2 are)";
    return std::nullopt;
  }
  AtlasIndex index;
  // Version 1 has its single page's size at the top level. It becomes page 0, so the picture
  // checks below serve both versions.
  if (version == 1) {
    AtlasPage page;
    if (!ReadInt(doc, "width", "ui.json", page.width, error) ||
        !ReadInt(doc, "height", "ui.json", page.height, error) ||
        !FitsADevice(page, "ui.json", error))
      return std::nullopt;
    index.pages.push_back(page);
  } else {
    auto pages = doc.find("pages");
    // An empty list is refused too: an index needs a page even when it has no pictures.
    if (pages == doc.end() || !pages->is_array() || pages->empty()) {
      error = "ui.json: \"pages\" must be a list of page sizes";
      return std::nullopt;
    }
    for (size_t i = 0; i < pages->size(); ++i) {
      const std::string where = "ui.json: page " + std::to_string(i);
      AtlasPage page;
      if (!(*pages)[i].is_object()) {
        error = where + ": must be an object with width, height";
        return std::nullopt;
      }
      // A side of 0 passes, but no picture can then lie on the page, since empty pictures are
      // refused below.
      if (!ReadInt((*pages)[i], "width", where, page.width, error) ||
          !ReadInt((*pages)[i], "height", where, page.height, error) ||
          !FitsADevice(page, where, error))
        return std::nullopt;
      index.pages.push_back(page);
    }
  }
  auto pictures = doc.find("pictures");
  if (pictures == doc.end() || !pictures->is_object()) {
    error = "ui.json: \"pictures\" must be an object of named rectangles";
    return std::nullopt;
  }
  for (const auto& [name, entry] : pictures->items()) {
    const std::string where = "ui.json: picture \"" + name + "\"";
    if (!entry.is_object()) {
      error = where + ": must be an object with x, y, w, h";
      return std::nullopt;
    }
    AtlasRect r;
    if (!ReadInt(entry, "x", where, r.x, error) || !ReadInt(entry, "y", where, r.y, error) ||
        !ReadInt(entry, "w", where, r.w, error) || !ReadInt(entry, "h", where, r.h, error))
      return std::nullopt;
    // A version 1 picture has no page read and keeps the default of AtlasRect.
    if (version == 2 && !ReadInt(entry, "page", where, r.page, error)) return std::nullopt;
    if (r.w == 0 || r.h == 0) {
      error = where + ": is empty";
      return std::nullopt;
    }
    // ReadInt has already refused negative numbers, so the cast cannot wrap. This test must come
    // before the page is looked up by that number.
    if (static_cast<size_t>(r.page) >= index.pages.size()) {
      error = where + ": is on page " + std::to_string(r.page) + ", and there are " +
              std::to_string(index.pages.size());
      return std::nullopt;
    }
    const AtlasPage& page = index.pages[static_cast<size_t>(r.page)];
    // Touching the edge is allowed: on a page 1024 wide, x 1000 with w 24 fits and w 25 does not.
    if (r.x + r.w > page.width || r.y + r.h > page.height) {
      error = where + ": lies outside the " + std::to_string(page.width) + "x" +
              std::to_string(page.height) + " page";
      return std::nullopt;
    }
    index.pictures.emplace(name, r);
  }
  return index;
}

// Writes version 2 whatever version was parsed, so a version 1 index gains a page list and page
// numbers. Nothing is checked here; Parse does that on reading.
std::string AtlasIndex::ToJson() const {
  json list = json::array();
  for (const AtlasPage& p : pages)
    list.push_back({{"width", p.width}, {"height", p.height}});
  // Made an object explicitly: with no pictures, a plain json value would be written as null,
  // which Parse refuses.
  json pics = json::object();
  for (const auto& [name, r] : pictures)
    pics[name] = {{"page", r.page}, {"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
  const json doc = {{"version", 2}, {"pages", list}, {"pictures", pics}};
  return doc.dump(1) + "\n";
}

// The pointer leads into `pictures`, so it must not be used after the index is gone.
const AtlasRect* AtlasIndex::Find(std::string_view name) const {
  auto it = pictures.find(name);
  return it == pictures.end() ? nullptr : &it->second;
}

const AtlasRect* PictureLookup::Find(std::string_view name) {
  const AtlasRect* rect = index_->Find(name);
  // The insert succeeds only the first time a name is missing, so a picture drawn every frame is
  // logged once. It runs before log_ is tested, so a name is marked as reported even with no log
  // set.
  if (!rect && reported_.insert(std::string(name)).second && log_)
    log_("Picture \"" + std::string(name) + "\" is not in the atlas; drawing a placeholder");
  return rect;
}

std::optional<AtlasLayout> LayoutAtlas(const std::vector<AtlasSize>& sizes, int maxSide,
                                       int padding) {
  // Shelves: the tallest pictures first, left to right. A picture goes on the first shelf of
  // the last page with room left on it (shelves are as tall as their first, tallest picture),
  // else on a new shelf under the others, else on a new page. Earlier pages are not gone back
  // to: the small pictures, which a screen draws together, then stand together.
  std::vector<size_t> order(sizes.size());
  // Positions are sorted rather than the sizes, so each rectangle can be stored at its picture's
  // place in the input. The stable sort keeps pictures of equal height in the caller's order.
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return sizes[a].h > sizes[b].h; });
  // `used` is the width taken so far, padding included, and so the left edge of the next picture's
  // cell; a page's `bottom` is where its next shelf starts.
  struct Shelf {
    int y, height, used;
  };
  struct Page {
    std::vector<Shelf> shelves;
    int bottom = 0;
  };
  std::vector<Page> pages;
  AtlasLayout layout;
  layout.rects.resize(sizes.size());
  // For example, with maxSide 100 and no padding, 60x50 opens a shelf at y 0. Then 50x40 does not
  // fit beside it (110) and opens a shelf at y 50, and 40x30 goes back to the first shelf at x 60,
  // filling it to exactly 100. The page ends as 100x90.
  for (size_t i : order) {
    const int w = sizes[i].w + 2 * padding;
    const int h = sizes[i].h + 2 * padding;
    // One picture that is empty or too big with its padding fails the whole layout. Those that
    // pass fit an empty page, so opening a new page below cannot fail.
    if (sizes[i].w <= 0 || sizes[i].h <= 0 || w > maxSide || h > maxSide) return std::nullopt;
    // The rectangle leaves out the padding, but the shelf is charged for it: with padding 1, a
    // 10x8 picture on a new first shelf lies at 1,1 and takes 12, so the next starts at x 13.
    auto place = [&](size_t p, Shelf& shelf) {
      layout.rects[i] = {shelf.used + padding, shelf.y + padding, sizes[i].w, sizes[i].h,
                         static_cast<int>(p)};
      shelf.used += w;
    };
    bool placed = false;
    if (!pages.empty()) {
      const size_t p = pages.size() - 1;
      for (Shelf& shelf : pages[p].shelves) {
        // Because heights only fall in this order, the shelves are already tall enough and the
        // width decides; the height test would matter if the sort changed.
        if (shelf.height >= h && shelf.used + w <= maxSide) {
          place(p, shelf);
          placed = true;
          break;
        }
      }
      if (!placed && pages[p].bottom + h <= maxSide) {
        pages[p].shelves.push_back({pages[p].bottom, h, 0});
        pages[p].bottom += h;
        place(p, pages[p].shelves.back());
        placed = true;
      }
    }
    if (!placed) {
      // The new page starts with one shelf at y 0 as tall as this picture, and its bottom is
      // already below that shelf.
      pages.push_back({{{0, h, 0}}, h});
      place(pages.size() - 1, pages.back().shelves.back());
    }
  }
  for (const Page& p : pages) {
    // Pages are trimmed to what they hold, the widest shelf by the total shelf height, so they can
    // be smaller than maxSide.
    AtlasPage size{0, p.bottom};
    for (const Shelf& s : p.shelves) size.width = std::max(size.width, s.used);
    layout.pages.push_back(size);
  }
  return layout;
}

}  // namespace scopeline
