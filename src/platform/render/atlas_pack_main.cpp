// Build tool: packs rasterised pictures into one atlas page.
//   scopeline_atlas_pack OUT_DIR PICTURE.png...
// writes OUT_DIR/ui.png and OUT_DIR/ui.json; each picture is named after its file's stem.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/atlas.h"

namespace {

constexpr int kMaxPage = 4096;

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
  if (argc < 3) return Fail("usage: scopeline_atlas_pack OUT_DIR PICTURE.png...");
  const std::filesystem::path outDir = argv[1];
  std::vector<std::string> names;
  std::vector<Surface> pictures;
  std::vector<scopeline::AtlasSize> sizes;
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path file = argv[i];
    Surface loaded(IMG_Load(file.c_str()));
    if (!loaded) return Fail(file.string() + ": " + IMG_GetError());
    Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return Fail(file.string() + ": " + SDL_GetError());
    names.push_back(file.stem().string());
    sizes.push_back({rgba->w, rgba->h});
    pictures.push_back(std::move(rgba));
  }
  const auto layout = scopeline::LayoutAtlas(sizes, kMaxPage);
  if (!layout)
    return Fail("the pictures do not fit one " + std::to_string(kMaxPage) + "x" +
                std::to_string(kMaxPage) + " page; draw the large ones smaller");

  Surface page(SDL_CreateRGBSurfaceWithFormat(0, layout->width, layout->height, 32,
                                              SDL_PIXELFORMAT_RGBA32));
  if (!page) return Fail(SDL_GetError());
  SDL_FillRect(page.get(), nullptr, SDL_MapRGBA(page->format, 0, 0, 0, 0));
  scopeline::AtlasIndex index;
  index.width = layout->width;
  index.height = layout->height;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const scopeline::AtlasRect& r = layout->rects[i];
    // Copy the pixels as they are, alpha included, rather than blending onto the empty page.
    SDL_SetSurfaceBlendMode(pictures[i].get(), SDL_BLENDMODE_NONE);
    SDL_Rect to{r.x, r.y, r.w, r.h};
    if (SDL_BlitSurface(pictures[i].get(), nullptr, page.get(), &to) != 0)
      return Fail(names[i] + ": " + SDL_GetError());
    if (!index.pictures.emplace(names[i], r).second)
      return Fail("two pictures are named \"" + names[i] + "\"");
  }
  std::filesystem::create_directories(outDir);
  const std::filesystem::path png = outDir / "ui.png";
  if (IMG_SavePNG(page.get(), png.c_str()) != 0) return Fail(png.string() + ": " + IMG_GetError());
  std::ofstream json(outDir / "ui.json", std::ios::binary | std::ios::trunc);
  json << index.ToJson();
  if (!json.flush()) return Fail((outDir / "ui.json").string() + ": cannot write");
  return 0;
}
