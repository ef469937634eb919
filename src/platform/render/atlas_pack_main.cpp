// Build tool: packs rasterised pictures into atlas pages.
//   scopeline_atlas_pack OUT_DIR [--alone NAME]... PICTURE.png...
// writes OUT_DIR/ui.json and the pages it names (ui.png, ui-1.png, ...); each picture is named
// after its file's stem. A picture named by --alone (a screen's landscape) gets a page of its
// own, after the shared ones, so that the game holds it only while its screen shows.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/render/atlas.h"

namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

int Fail(const std::string& message) {
  std::fprintf(stderr, "scopeline_atlas_pack: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail("usage: scopeline_atlas_pack OUT_DIR [--alone NAME]... PICTURE.png...");
  const std::filesystem::path outDir = argv[1];
  std::set<std::string> alone;
  std::vector<std::string> names;
  std::vector<Surface> pictures;
  std::vector<scopeline::AtlasSize> sizes;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--alone") {
      if (i + 1 >= argc) return Fail("--alone needs a picture's name");
      alone.insert(argv[++i]);
      continue;
    }
    const std::filesystem::path file = argv[i];
    Surface loaded(IMG_Load(file.c_str()));
    if (!loaded) return Fail(file.string() + ": " + IMG_GetError());
    Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return Fail(file.string() + ": " + SDL_GetError());
    names.push_back(file.stem().string());
    sizes.push_back({rgba->w, rgba->h});
    pictures.push_back(std::move(rgba));
  }
  for (const std::string& name : alone) {
    if (std::find(names.begin(), names.end(), name) == names.end())
      return Fail("--alone " + name + ": no such picture");
  }
  // The shared pages first, then a page for each picture of its own.
  std::vector<scopeline::AtlasSize> shared;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!alone.count(names[i])) shared.push_back(sizes[i]);
  }
  auto layout = scopeline::LayoutAtlas(shared, scopeline::kAtlasPageSide);
  if (!layout)
    return Fail("a picture is larger than a " + std::to_string(scopeline::kAtlasPageSide) + "x" +
                std::to_string(scopeline::kAtlasPageSide) + " page; draw it smaller");
  std::vector<scopeline::AtlasRect> rects;
  for (size_t i = 0, next = 0; i < names.size(); ++i) {
    if (!alone.count(names[i])) {
      rects.push_back(layout->rects[next++]);
      continue;
    }
    const auto own = scopeline::LayoutAtlas({sizes[i]}, scopeline::kAtlasPageSide);
    if (!own) return Fail(names[i] + " is larger than a page; draw it smaller");
    scopeline::AtlasRect r = own->rects[0];
    r.page = static_cast<int>(layout->pages.size());
    layout->pages.push_back(own->pages[0]);
    rects.push_back(r);
  }
  layout->rects = std::move(rects);

  scopeline::AtlasIndex index;
  index.pages = layout->pages;
  std::vector<Surface> pages;
  for (const scopeline::AtlasPage& size : layout->pages) {
    Surface page(
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!page) return Fail(SDL_GetError());
    SDL_FillRect(page.get(), nullptr, SDL_MapRGBA(page->format, 0, 0, 0, 0));
    pages.push_back(std::move(page));
  }
  for (size_t i = 0; i < pictures.size(); ++i) {
    const scopeline::AtlasRect& r = layout->rects[i];
    // Copy the pixels as they are, alpha included, rather than blending onto the empty page.
    SDL_SetSurfaceBlendMode(pictures[i].get(), SDL_BLENDMODE_NONE);
    SDL_Rect to{r.x, r.y, r.w, r.h};
    if (SDL_BlitSurface(pictures[i].get(), nullptr, pages[static_cast<size_t>(r.page)].get(), &to) != 0)
      return Fail(names[i] + ": " + SDL_GetError());
    if (!index.pictures.emplace(names[i], r).second)
      return Fail("two pictures are named \"" + names[i] + "\"");
  }
  std::filesystem::create_directories(outDir);
  // Pages of an earlier, longer atlas would lie about as if they still belonged to it.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(outDir, ignored)) {
    const std::string file = entry.path().filename().string();
    if (file.starts_with("ui-") && entry.path().extension() == ".png")
      std::filesystem::remove(entry.path(), ignored);
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::filesystem::path png = outDir / scopeline::AtlasIndex::PageFile(i);
    if (IMG_SavePNG(pages[i].get(), png.c_str()) != 0)
      return Fail(png.string() + ": " + IMG_GetError());
  }
  std::ofstream json(outDir / "ui.json", std::ios::binary | std::ios::trunc);
  json << index.ToJson();
  if (!json.flush()) return Fail((outDir / "ui.json").string() + ": cannot write");
  return 0;
}
