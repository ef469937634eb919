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
  if (!it->is_number_integer()) {
    error = where + ": \"" + key + "\" must be a whole number";
    return false;
  }
  const auto value = it->get<long long>();
  if (value < 0 || value > 1 << 20) {
    error = where + ": \"" + key + "\" is out of range (" + std::to_string(value) + ")";
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

}  // namespace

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
  if (version != 1) {
    error = "ui.json: version " + std::to_string(version) + " is not supported (1 is)";
    return std::nullopt;
  }
  AtlasIndex index;
  if (!ReadInt(doc, "width", "ui.json", index.width, error) ||
      !ReadInt(doc, "height", "ui.json", index.height, error))
    return std::nullopt;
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
    if (r.w == 0 || r.h == 0) {
      error = where + ": is empty";
      return std::nullopt;
    }
    if (r.x + r.w > index.width || r.y + r.h > index.height) {
      error = where + ": lies outside the " + std::to_string(index.width) + "x" +
              std::to_string(index.height) + " page";
      return std::nullopt;
    }
    index.pictures.emplace(name, r);
  }
  return index;
}

std::string AtlasIndex::ToJson() const {
  json pics = json::object();
  for (const auto& [name, r] : pictures)
    pics[name] = {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
  const json doc = {{"version", 1}, {"width", width}, {"height", height}, {"pictures", pics}};
  return doc.dump(1) + "\n";
}

const AtlasRect* AtlasIndex::Find(std::string_view name) const {
  auto it = pictures.find(name);
  return it == pictures.end() ? nullptr : &it->second;
}

const AtlasRect* PictureLookup::Find(std::string_view name) {
  const AtlasRect* rect = index_->Find(name);
  if (!rect && reported_.insert(std::string(name)).second && log_)
    log_("Picture \"" + std::string(name) + "\" is not in the atlas; drawing a placeholder");
  return rect;
}

std::optional<AtlasLayout> LayoutAtlas(const std::vector<AtlasSize>& sizes, int maxSide,
                                       int padding) {
  // Shelves: the tallest pictures first, left to right; a picture that does not fit the
  // current shelf's remaining width opens a new shelf below.
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return sizes[a].h > sizes[b].h; });
  AtlasLayout layout;
  layout.rects.resize(sizes.size());
  int shelfY = 0;
  int shelfHeight = 0;
  int x = 0;
  for (size_t i : order) {
    const int w = sizes[i].w + 2 * padding;
    const int h = sizes[i].h + 2 * padding;
    if (sizes[i].w <= 0 || sizes[i].h <= 0 || w > maxSide) return std::nullopt;
    if (x + w > maxSide) {
      shelfY += shelfHeight;
      shelfHeight = 0;
      x = 0;
    }
    if (shelfY + h > maxSide) return std::nullopt;
    layout.rects[i] = {x + padding, shelfY + padding, sizes[i].w, sizes[i].h};
    x += w;
    shelfHeight = std::max(shelfHeight, h);
    layout.width = std::max(layout.width, x);
  }
  layout.height = shelfY + shelfHeight;
  return layout;
}

}  // namespace scopeline
