#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/kept_files.h"
#include "platform/render/gl_program.h"
#include "platform/render/page_bands.h"
#include "platform/render/shaders.h"
#include "platform/render/shipped_files.h"

namespace scopeline::render {
namespace {

constexpr int kFloatsPerVertex = 19;

bool Whole(float v) {
  return std::fabs(v - std::round(v)) < 1e-3f;
}

// The size a PNG's header gives, read without decoding anything; nothing for other bytes.
std::optional<AtlasPage> PngSize(const std::string& bytes) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
      bytes.compare(12, 4, "IHDR") != 0)
    return std::nullopt;
  auto word = [&](size_t at) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
    return v;
  };
  const uint32_t w = word(16);
  const uint32_t h = word(20);
  if (w > static_cast<uint32_t>(kAtlasPageSide) || h > static_cast<uint32_t>(kAtlasPageSide))
    return AtlasPage{kAtlasPageSide + 1, kAtlasPageSide + 1};  // larger than any page: refused
  return AtlasPage{static_cast<int>(w), static_cast<int>(h)};
}

// Pictures at least this large (texels and window pixels a side) are drawn in pieces, so that
// their transparent parts are not shaded, their opaque ones not blended and their parts of one
// colour not sampled.
constexpr int kSplitPictureFrom = 48;

// Whether picture `r` is one of page `page`'s (of size `size`) drawn in pieces, and so one
// whose texels are summarised when the page is decoded.
bool SummarisedOnPage(const AtlasRect& r, size_t page, const AtlasPage& size) {
  return static_cast<size_t>(r.page) == page && r.w >= kSplitPictureFrom &&
         r.h >= kSplitPictureFrom && r.x >= 0 && r.y >= 0 && r.x + r.w <= size.width &&
         r.y + r.h <= size.height;
}

// The placeholder of a picture that has no file: magenta and black squares, impossible to miss.
constexpr int kPlaceholderCell = 12;  // window pixels per square

}  // namespace

std::optional<PictureAtlas> PictureAtlas::Load(const std::filesystem::path& folder,
                                               std::string& error) {
  std::string json;
  std::string why;
  const auto indexFile = folder / "ui.json";
  switch (ReadShipped(indexFile, json, why, files::kIndexFileLimit)) {
    case Shipped::kRead:
      break;
    case Shipped::kMissing:
      error = "pictures: no atlas index " + indexFile.string();
      return std::nullopt;
    case Shipped::kUnusable:
      error = "pictures: cannot read the atlas index " + indexFile.string() + " (" + why + ")";
      return std::nullopt;
  }
  PictureAtlas atlas;
  auto index = AtlasIndex::Parse(json, why);
  if (!index) {
    error = "pictures: " + indexFile.string() + ": " + why;
    return std::nullopt;
  }
  atlas.index = std::move(*index);
  for (size_t page = 0; page < atlas.index.pages.size(); ++page) {
    const auto imageFile = folder / AtlasIndex::PageFile(page);
    std::string bytes;
    if (ReadShipped(imageFile, bytes, why, files::kPageFileLimit) != Shipped::kRead) {
      error = "pictures: cannot read " + imageFile.string() + " (" + why + ")";
      return std::nullopt;
    }
    // The size is checked before any decoding: a page that claims to be huge never gets the
    // memory it asks for.
    const AtlasPage& size = atlas.index.pages[page];
    const auto declared = PngSize(bytes);
    if (!declared || declared->width != size.width || declared->height != size.height) {
      error = "pictures: " + imageFile.string() +
              (declared ? " is not the size its index gives" : " is not a PNG picture");
      return std::nullopt;
    }
    atlas.pngs.push_back(std::move(bytes));
    atlas.files.push_back(imageFile.string());
  }
  return atlas;
}

namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SdlSurface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Page `page` of `atlas` decoded as RGBA rows from the top, each `width * 4` bytes; null with
// `error` set when its bytes are not a PNG of the size its index gives. The decoder's own
// picture is used as it is when it is RGBA already: a page is never held twice over.
SdlSurface DecodePage(const PictureAtlas& atlas, size_t page, std::string& error) {
  const std::string name =
      page < atlas.files.size() ? atlas.files[page] : AtlasIndex::PageFile(page);
  if (page >= atlas.pngs.size() || page >= atlas.index.pages.size()) {
    error = "pictures: no page " + std::to_string(page);
    return nullptr;
  }
  const std::string& bytes = atlas.pngs[page];
  const AtlasPage& size = atlas.index.pages[page];
  SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SdlSurface image(file ? IMG_LoadTyped_RW(file, 1, "PNG") : nullptr);
  if (image && (image->format->format != SDL_PIXELFORMAT_RGBA32 || image->pitch != image->w * 4))
    image.reset(SDL_ConvertSurfaceFormat(image.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!image) {
    error = "pictures: cannot read " + name + ": " + IMG_GetError();
    return nullptr;
  }
  if (image->w != size.width || image->h != size.height || image->pitch != image->w * 4) {
    error = "pictures: " + name + " is not the size its index gives";
    return nullptr;
  }
  return image;
}

}  // namespace

std::optional<std::vector<uint8_t>> PictureAtlas::Decode(size_t page, std::string& error) const {
  const SdlSurface image = DecodePage(*this, page, error);
  if (!image) return std::nullopt;
  const auto* pixels = static_cast<const uint8_t*>(image->pixels);
  return std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(image->pitch) * image->h);
}

std::unique_ptr<Renderer> Renderer::Create(Log log, std::string& error) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->log_ = std::move(log);
  r->lookup_ = PictureLookup(r->pictures_, r->log_);
  // The game draws only what a phone has: a desktop context would hide a call a phone lacks.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::strncmp(version, "OpenGL ES 3.", 12) != 0) {
    error = std::string("renderer: needs an OpenGL ES 3.0 context, got ") +
            (version ? version : "none");
    return nullptr;
  }
  r->fonts_ = FontSet::Open(error, r->log_);
  if (!r->fonts_) return nullptr;
  r->texts_ = std::make_unique<TextCache>(*r->fonts_);

  if (!r->MakeGpuObjects(error)) return nullptr;
  r->CheckErrors("making the renderer");
  return r;
}

bool Renderer::MakeGpuObjects(std::string& error) {
  program_ = LinkProgram(kVertexShader, kFragmentShader, "renderer", error);
  if (!program_) return false;
  plainProgram_ = LinkProgram(kVertexShader, kPlainFragmentShader, "renderer", error);
  if (!plainProgram_) return false;
  flatProgram_ = LinkProgram(kVertexShader, kFlatFragmentShader, "renderer", error);
  if (!flatProgram_) return false;
  shapeFlatProgram_ = LinkProgram(kVertexShader, kShapeFlatFragmentShader, "renderer", error);
  if (!shapeFlatProgram_) return false;
  viewportUniform_ = glGetUniformLocation(program_, "uViewport");
  plainViewportUniform_ = glGetUniformLocation(plainProgram_, "uViewport");
  flatViewportUniform_ = glGetUniformLocation(flatProgram_, "uViewport");
  shapeFlatViewportUniform_ = glGetUniformLocation(shapeFlatProgram_, "uViewport");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  indexedQuads_ = 0;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  const int sizes[] = {2, 2, 4, 4, 2, 2, 2, 1};
  int offset = 0;
  for (GLuint i = 0; i < 8; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(
        i, sizes[i], GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(static_cast<uintptr_t>(offset) * sizeof(float)));
    offset += sizes[i];
  }
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(1, 1, white, GL_NEAREST, GL_CLAMP_TO_EDGE);
  const uint8_t checker[16] = {255, 0,  255, 255, 20,  20, 20,  255,
                               20,  20, 20,  255, 255, 0,  255, 255};
  placeholder_ = MakeTexture(2, 2, checker, GL_NEAREST, GL_REPEAT);
  world_ = WorldPass::Create(error);
  return world_ != nullptr;
}

Renderer::~Renderer() {
  // After a lost context every name is 0, and deleting 0 does nothing.
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &placeholder_);
  for (GLuint page : atlas_) glDeleteTextures(1, &page);
  world_.reset();
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
  for (GLuint program : {program_, plainProgram_, flatProgram_, shapeFlatProgram_})
    glDeleteProgram(program);
  texts_.reset();
}

void Renderer::LoseContext() {
  lost_ = true;
  program_ = plainProgram_ = flatProgram_ = shapeFlatProgram_ = 0;
  vao_ = vbo_ = ibo_ = white_ = placeholder_ = 0;
  indexedQuads_ = 0;
  std::fill(atlas_.begin(), atlas_.end(), 0u);
  if (world_) world_->Abandon();
  world_.reset();
  texts_->LoseContext();
  queue_.clear();
  batches_.clear();
  vertices_.clear();
  batchFirst_ = 0;
  batchTexture_ = batchProgram_ = usedProgram_ = 0;
}

bool Renderer::Restore(std::string& error) {
  if (!lost_) return true;
  if (!MakeGpuObjects(error)) {
    // Whatever was made is forgotten with the rest: the next Restore starts afresh.
    for (GLuint* name : {&program_, &plainProgram_, &flatProgram_, &shapeFlatProgram_}) {
      glDeleteProgram(*name);
      *name = 0;
    }
    return false;
  }
  texts_->Restore();
  lost_ = false;
  CheckErrors("restoring the lost context");
  log_("renderer: the GL context was lost and is rebuilt");
  return true;
}

void Renderer::ReleaseUnused() {
  texts_->Clear();
  int released = 0;
  for (size_t i = 0; i < atlas_.size(); ++i) {
    // Only what the frame on the screen did not use: the next frame draws it again at once.
    if (atlas_[i] && pageDrawn_[i] != frame_) {
      glDeleteTextures(1, &atlas_[i]);
      atlas_[i] = 0;
      ++released;
    }
  }
  log_("renderer: low memory: texts dropped, " + std::to_string(released) +
       " picture page(s) released");
}

int Renderer::pagesUploaded() const {
  return static_cast<int>(std::count_if(atlas_.begin(), atlas_.end(), [](GLuint t) { return t != 0; }));
}

GLuint Renderer::UploadInBands(size_t page) {
  if (page >= source_.pngs.size()) return 0;
  const AtlasPage& size = pictures_.pages[page];
  // The large pictures' summaries are made from the same bands, when they are not known yet.
  std::vector<std::pair<std::string, PictureSummary>> summaries;
  if (!pageSummarised_[page]) {
    for (const auto& [name, r] : pictures_.pictures) {
      if (SummarisedOnPage(r, page, size)) summaries.emplace_back(name, PictureSummary(r));
    }
  }
  const GLuint texture =
      MakeTexture(size.width, size.height, nullptr, GL_LINEAR, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const bool done = DecodeRgbaInBands(
      source_.pngs[page], size.width, size.height, kBandRows,
      [&](int y, int rows, const uint8_t* rgba) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, size.width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        rgba);
        for (auto& [name, summary] : summaries) {
          for (int r = 0; r < rows; ++r)
            summary.AddRow(rgba + static_cast<size_t>(r) * size.width * 4, y + r);
        }
      });
  if (!done) {
    glDeleteTextures(1, &texture);
    return 0;
  }
  if (!pageSummarised_[page]) {
    for (auto& [name, summary] : summaries)
      cells_.emplace(name, summary.Done());
    pageSummarised_[page] = true;
  }
  return texture;
}

GLuint Renderer::PageTexture(size_t page) {
  pageDrawn_[page] = frame_;
  if (!atlas_[page] && !pageBroken_[page]) {
    // A landscape this frame has not drawn from goes before another page comes: the screen that
    // showed it has gone (a screen's landscape is the first picture it draws), and the two
    // together would make the game's peak.
    ReleaseLandscapes();
    atlas_[page] = UploadInBands(page);
  }
  if (!atlas_[page] && !pageBroken_[page]) {
    // Not a page the bands take (or damaged): decoded whole, which says what is wrong.
    std::string error;
    const SdlSurface image = DecodePage(source_, page, error);
    if (!image) {
      pageBroken_[page] = true;
      log_(error + "; its pictures are drawn as placeholders");
      return 0;
    }
    const AtlasPage& size = pictures_.pages[page];
    if (!pageSummarised_[page]) {
      // What the large pictures' texels are like is read once, from the first pixels decoded.
      for (const auto& [name, r] : pictures_.pictures) {
        if (!SummarisedOnPage(r, page, size)) continue;
        cells_.emplace(name, SummarisePicture(static_cast<const uint8_t*>(image->pixels),
                                              size.width, r));
      }
      pageSummarised_[page] = true;
    }
    atlas_[page] = MakeTexture(size.width, size.height, image->pixels, GL_LINEAR,
                               GL_CLAMP_TO_EDGE);
  }
  return atlas_[page];
}

void Renderer::ReleaseLandscapes() {
  for (size_t i = 0; i < atlas_.size(); ++i) {
    if (atlas_[i] && pageAlone_[i] && pageDrawn_[i] != frame_) {
      glDeleteTextures(1, &atlas_[i]);
      atlas_[i] = 0;
    }
  }
}

bool Renderer::pictureResident(std::string_view name) const {
  const AtlasRect* r = pictures_.Find(name);
  return r && static_cast<size_t>(r->page) < atlas_.size() &&
         atlas_[static_cast<size_t>(r->page)] != 0;
}

size_t Renderer::textureBytes() const {
  size_t bytes = 0;
  if (white_) bytes += 4;
  if (placeholder_) bytes += 16;
  for (size_t i = 0; i < atlas_.size(); ++i) {
    if (atlas_[i])
      bytes += static_cast<size_t>(pictures_.pages[i].width) * pictures_.pages[i].height * 4;
  }
  if (world_) bytes += world_->textureBytes() + world_->shadows().textureBytes();
  return bytes + (texts_ ? texts_->textureBytes() : 0);
}

size_t Renderer::pictureBytesKept() const {
  size_t bytes = 0;
  for (const std::string& png : source_.pngs) bytes += png.size();
  return bytes;
}

void Renderer::CheckGlErrors(bool on, ErrorHandler handler) {
  checkErrors_ = on;
  errorHandler_ = std::move(handler);
}

void Renderer::CheckErrors(std::string_view what) {
  if (!checkErrors_ || lost_) return;
  std::string found;
  // A context may hold several flags; each read clears one. A lost context keeps giving one.
  for (int k = 0; k < 8; ++k) {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    const char* name = e == GL_INVALID_ENUM                    ? "GL_INVALID_ENUM"
                       : e == GL_INVALID_VALUE                 ? "GL_INVALID_VALUE"
                       : e == GL_INVALID_OPERATION             ? "GL_INVALID_OPERATION"
                       : e == GL_OUT_OF_MEMORY                 ? "GL_OUT_OF_MEMORY"
                       : e == GL_INVALID_FRAMEBUFFER_OPERATION ? "GL_INVALID_FRAMEBUFFER_OPERATION"
                                                               : nullptr;
    if (!found.empty()) found += ", ";
    found += name ? std::string(name) : "GL error " + std::to_string(e);
  }
  if (found.empty()) return;
  const std::string line = "renderer: " + found + " after " + std::string(what);
  if (errorHandler_) {
    errorHandler_(line);
    return;
  }
  log_(line);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::abort();
}

void Renderer::SetPictures(PictureAtlas atlas) {
  for (GLuint page : atlas_) glDeleteTextures(1, &page);
  atlas_.clear();
  cells_.clear();
  pageDrawn_.clear();
  pageAlone_.clear();
  pageBroken_.clear();
  pageSummarised_.clear();
  source_ = {};
  pictures_ = {};
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  for (size_t i = 0; i < atlas.index.pages.size() && i < atlas.pngs.size(); ++i) {
    const AtlasPage& page = atlas.index.pages[i];
    if (page.width > largest || page.height > largest) {
      // Left without pictures, drawn as placeholders, rather than as whatever the device does
      // with a texture it cannot take.
      log_("pictures: page " + std::to_string(i) + " is " + std::to_string(page.width) + "x" +
           std::to_string(page.height) + ", larger than this device's " + std::to_string(largest));
      return;
    }
  }
  if (atlas.pngs.size() < atlas.index.pages.size()) return;
  pictures_ = atlas.index;
  const size_t pages = pictures_.pages.size();
  std::vector<int> held(pages, 0);
  for (const auto& [name, r] : pictures_.pictures) {
    if (r.page >= 0 && static_cast<size_t>(r.page) < pages) ++held[static_cast<size_t>(r.page)];
  }
  for (size_t i = 0; i < pages; ++i) pageAlone_.push_back(held[i] == 1);
  source_ = std::move(atlas);
  source_.pngs.resize(pages);
  atlas_.assign(pages, 0);
  pageDrawn_.assign(pages, 0);
  pageBroken_.assign(pages, false);
  pageSummarised_.assign(pages, false);
}

void Renderer::Quad(GLuint texture, const Rect& r, float u0, float v0, float u1, float v1,
                    Color color, Color border, float radius, float borderWidth) {
  QuadShaded(texture, r, u0, v0, u1, v1, color, color, border, radius, borderWidth);
}

void Renderer::Gradient(const Rect& r, Color top, Color bottom) {
  QuadShaded(white_, r, 0, 0, 1, 1, top, bottom, {}, 0.0f, 0.0f);
}

void Renderer::QuadShaded(GLuint texture, const Rect& r, float u0, float v0, float u1, float v1,
                          Color top, Color bottom, Color border, float radius, float borderWidth) {
  AddQuad({texture, texture == white_, r, u0, v0, u1, v1, top, bottom, border, radius, borderWidth,
           std::nullopt},
          queue_);
}

namespace {

// The window pixels whose centres a quad covers: columns x0 to x1 and rows y0 to y1, ends
// excluded.
struct PixelSpan {
  int x0, y0, x1, y1;
};
PixelSpan PixelsOf(const Rect& r, int width, int height) {
  const auto edge = [](float v, int most) {
    return std::clamp(static_cast<int>(std::ceil(v - 0.5f)), 0, most);
  };
  return {edge(r.x, width), edge(r.y, height), edge(r.x + r.w, width), edge(r.y + r.h, height)};
}

// Overlapping, or near enough that a rounded pixel edge could make them share a pixel.
bool MayShare(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w + 1.0f && b.x < a.x + a.w + 1.0f && a.y < b.y + b.h + 1.0f &&
         b.y < a.y + a.h + 1.0f;
}

}  // namespace

void Renderer::DrawQueued(int width, int height, const WorldFrame* world) {
  const QuadPlan plan = PlanQuads(queue_, width, height);
  const PixelBox clip = world ? WorldClip(queue_, width, height) : PixelBox{};
  const bool worldShows = world && clip.w > 0 && clip.h > 0;
  const Rect clipRect{static_cast<float>(clip.x), static_cast<float>(clip.y),
                      static_cast<float>(clip.w), static_cast<float>(clip.h)};
  // What shows, in order, and how each meets the depth buffer: a quad under a later opaque one
  // is kept out by it, and the opaque one then writes its depth.
  std::vector<size_t>& shown = shown_;
  shown.clear();
  for (size_t i = 0; i < queue_.size(); ++i) {
    if (plan.drawn[i]) shown.push_back(i);
  }
  const Color background = plan.clear ? queue_[*plan.clear].top : Color{0.0f, 0.0f, 0.0f, 1.0f};
  // Without the world, what a later opaque quad paints over is cut out of the quads under it,
  // and everything is drawn in order with no depth buffer: a software renderer spends more on
  // testing depth at every pixel than on the pixels it saves.
  const bool cut = leaveOut_ && !worldShows;
  if (cut) {
    std::vector<QueuedQuad>& visible = cutQueue_;
    visible.clear();
    for (const size_t i : shown)
      visible.push_back(queue_[i]);
    queue_ = CutCovered(visible);
    shown.resize(queue_.size());
    for (size_t k = 0; k < shown.size(); ++k)
      shown[k] = k;
  }
  const size_t n = shown.size();
  std::vector<uint8_t> depth(n, kNoDepth);
  std::vector<bool> opaque(n);
  bool usesDepth = worldShows;
  for (size_t k = 0; k < n && leaveOut_ && !cut; ++k) {
    opaque[k] = !StateOf(queue_[shown[k]]).blend;
    if (!opaque[k]) continue;
    const Rect& over = queue_[shown[k]].rect;
    for (size_t j = 0; j < k; ++j) {
      if (MayShare(queue_[shown[j]].rect, over)) {
        depth[j] |= kTest;
        depth[k] |= kWrite;
      }
    }
    if (worldShows && MayShare(clipRect, over)) depth[k] |= kWrite;
    usesDepth = usesDepth || depth[k] != kNoDepth;
  }
  // Once the depth buffer is in use, every quad meets it alike, so that quads of one look still
  // go in one draw: it changes nothing that shows.
  if (usesDepth) {
    for (size_t k = 0; k < n; ++k)
      depth[k] = opaque[k] ? kTest | kWrite : kTest;
  }
  // Later quads nearer: four steps of a 24-bit depth buffer apart, all in front of the world.
  const auto depthOf = [n](size_t k) {
    return -1.0f + static_cast<float>(n - k) * (1.0f / static_cast<float>(1 << 21));
  };

  glClearColor(background.r, background.g, background.b, 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | (usesDepth ? GL_DEPTH_BUFFER_BIT : 0));

  if (countFills_) {
    // The pixels each quad is shaded on: all it covers, but where a later opaque one keeps it
    // out.
    front_.assign(static_cast<size_t>(width) * height, 0);
    for (size_t k = 0; k < n; ++k) {
      if (!(depth[k] & kWrite)) continue;
      const PixelSpan p = PixelsOf(queue_[shown[k]].rect, width, height);
      for (int y = p.y0; y < p.y1; ++y) {
        for (int x = p.x0; x < p.x1; ++x)
          front_[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(k + 1);
      }
    }
    for (size_t k = 0; k < n; ++k) {
      const QueuedQuad& q = queue_[shown[k]];
      const PixelSpan p = PixelsOf(q.rect, width, height);
      const DrawState state = StateOf(q);
      const bool shaped = state.program == program_ || state.program == shapeFlatProgram_;
      for (int y = p.y0; y < p.y1; ++y) {
        for (int x = p.x0; x < p.x1; ++x) {
          if (!(depth[k] & kTest) || front_[static_cast<size_t>(y) * width + x] <= k + 1) {
            filled_ += 1.0;
            if (shaped) shaped_ += 1.0;
            if (state.blend) blended_ += 1.0;
          }
        }
      }
    }
  }

  // Each pass grouped by state into as few draws as the overlaps allow.
  std::vector<size_t> pass;
  std::vector<Rect>& rects = shownRects_;
  std::vector<uint64_t>& states = shownStates_;
  const auto drawPass = [&] {
    rects.clear();
    states.clear();
    for (const size_t k : pass) {
      const QueuedQuad& q = queue_[shown[k]];
      const DrawState state = StateOf(q);
      rects.push_back(q.rect);
      states.push_back(static_cast<uint64_t>(q.texture) |
                       static_cast<uint64_t>(state.program) << 32 |
                       static_cast<uint64_t>(depth[k]) << 60 |
                       static_cast<uint64_t>(state.blend) << 63);
    }
    for (const size_t at : BatchOrder(rects, states))
      Emit(queue_[shown[pass[at]]], depthOf(pass[at]), depth[pass[at]]);
    DrawBatches();
  };
  // The opaque quads nearest first, so that what they hide of one another is never shaded.
  pass.clear();
  for (size_t k = n; k-- > 0;) {
    if (opaque[k]) pass.push_back(k);
  }
  drawPass();
  if (worldShows) {
    double worldFilled = 0.0;
    world_->Draw(*world, width, height, clip, drawCalls_, countFills_ ? &worldFilled : nullptr);
    if (countFills_) {
      // The sky is drawn over the whole clip, but not where the interface's opaque quads are.
      for (int y = clip.y; y < clip.y + clip.h; ++y) {
        for (int x = clip.x; x < clip.x + clip.w; ++x)
          worldFilled -= front_[static_cast<size_t>(y) * width + x] != 0 ? 1.0 : 0.0;
      }
      filled_ += worldFilled;
    }
    // The world pass leaves its own state: the overlay's is set again.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    blending_ = true;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    depthMode_ = kNoDepth;
    usedProgram_ = 0;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
  }
  // Then the blended ones back to front.
  pass.clear();
  for (size_t k = 0; k < n; ++k) {
    if (!opaque[k]) pass.push_back(k);
  }
  drawPass();
  queue_.clear();
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  depthMode_ = kNoDepth;
}

Renderer::DrawState Renderer::StateOf(const QueuedQuad& q) const {
  const Rect& r = q.rect;
  const bool shaped = q.radius > 0.0f || q.PaintsBorder();
  const bool plain = !shaped && Whole(r.x) && Whole(r.y) && Whole(r.w) && Whole(r.h);
  const GLuint program = plain ? (q.untextured ? flatProgram_ : plainProgram_)
                               : (q.untextured ? shapeFlatProgram_ : program_);
  // An opaque plain fill replaces what is under it: blending it would change nothing.
  const bool blend = !(plain && q.OpaqueFill());
  return {program, blend};
}

void Renderer::Emit(const QueuedQuad& q, float depth, uint8_t depthMode) {
  const Rect& r = q.rect;
  const auto [program, blend] = StateOf(q);
  if (q.texture != batchTexture_ || program != batchProgram_ || blend != batchBlend_ ||
      depthMode != batchDepth_) {
    Flush();
    batchTexture_ = q.texture;
    batchProgram_ = program;
    batchBlend_ = blend;
    batchDepth_ = depthMode;
  }
  // The shape and the colours are measured on the frame, of which this quad may be a piece.
  const Rect& f = q.Frame();
  const float hw = f.w / 2.0f, hh = f.h / 2.0f, cx = f.x + hw, cy = f.y + hh;
  auto vertex = [&](float x, float y, float u, float v) {
    const float t = f.h > 0.0f ? (y - f.y) / f.h : 0.0f;  // window y grows downwards
    const Color c{q.top.r + (q.bottom.r - q.top.r) * t, q.top.g + (q.bottom.g - q.top.g) * t,
                  q.top.b + (q.bottom.b - q.top.b) * t, q.top.a + (q.bottom.a - q.top.a) * t};
    const float values[kFloatsPerVertex] = {
        x,          y,          u,          v,      c.r,    c.g, c.b, c.a,      q.border.r,
        q.border.g, q.border.b, q.border.a, x - cx, y - cy, hw,  hh,  q.radius, q.borderWidth,
        depth};
    vertices_.insert(vertices_.end(), values, values + kFloatsPerVertex);
  };
  const float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
  // Its corners; DrawBatches makes its two triangles of them.
  vertex(x0, y0, q.u0, q.v0);
  vertex(x1, y0, q.u1, q.v0);
  vertex(x1, y1, q.u1, q.v1);
  vertex(x0, y1, q.u0, q.v1);
}

void Renderer::Flush() {
  const size_t end = vertices_.size() / kFloatsPerVertex;
  if (end == batchFirst_) return;
  batches_.push_back(
      {batchTexture_, batchProgram_, batchBlend_, batchDepth_, batchFirst_, end - batchFirst_});
  batchFirst_ = end;
}

void Renderer::DrawBatches() {
  Flush();
  if (!batches_.empty()) {
    // One upload for the whole queue, then a draw for each run of the same state.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
                 vertices_.data(), GL_STREAM_DRAW);
    const size_t quads = vertices_.size() / (4 * kFloatsPerVertex);
    if (quads > indexedQuads_) {
      // The triangles (0 1 2) and (0 2 3) of each quad's corners: the two a quad drawn as six
      // corners of its own would make.
      indexedQuads_ = std::max<size_t>(1024, indexedQuads_);
      while (indexedQuads_ < quads) indexedQuads_ *= 2;
      std::vector<GLuint> indices;
      indices.reserve(indexedQuads_ * 6);
      for (GLuint k = 0; k < indexedQuads_; ++k) {
        for (const GLuint corner : {0u, 1u, 2u, 0u, 2u, 3u})
          indices.push_back(4 * k + corner);
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                   indices.data(), GL_STATIC_DRAW);
    }
  }
  for (const Batch& b : batches_) {
    if (b.blend != blending_) {
      if (b.blend) {
        glEnable(GL_BLEND);
      } else {
        glDisable(GL_BLEND);
      }
      blending_ = b.blend;
    }
    if (b.depth != depthMode_) {
      if (b.depth == kNoDepth) {
        glDisable(GL_DEPTH_TEST);
      } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(b.depth & kTest ? GL_LESS : GL_ALWAYS);
        glDepthMask(b.depth & kWrite ? GL_TRUE : GL_FALSE);
      }
      depthMode_ = b.depth;
    }
    if (b.program != usedProgram_) {
      glUseProgram(b.program);
      usedProgram_ = b.program;
    }
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count / 4 * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(b.first / 4 * 6 * sizeof(GLuint)));
    ++drawCalls_;
  }
  if (!blending_) glEnable(GL_BLEND);
  blending_ = true;
  batches_.clear();
  vertices_.clear();
  batchFirst_ = 0;
}

void Renderer::DrawPicture(const OverlayItem& item, const CanvasFit& fit) {
  const Rect box = fit.ToWindow(item.rect);
  const AtlasRect* found = lookup_.Find(item.sprite);
  if (!found) {
    Quad(placeholder_, box, 0.0f, 0.0f, box.w / (2.0f * kPlaceholderCell),
         box.h / (2.0f * kPlaceholderCell), item.color);
    return;
  }
  const AtlasRect& p = *found;
  const float pw = static_cast<float>(p.w), ph = static_cast<float>(p.h);
  // What part of the picture shows, in its own pixels: all of it, but for a screen's backdrop.
  float cropX = 0.0f, cropY = 0.0f;
  Rect at;
  // Only a screen's backdrop, a picture over the whole canvas, goes on to the window's edges: one
  // as tall as the canvas but narrower (a scope's round lens) keeps its whole shape.
  const Rect& placed = item.rect;
  const bool backdrop = fit.Across(placed) && fit.Up(placed);
  const Rect window =
      backdrop ? fit.ToWindowEdgeToEdge(placed, static_cast<float>(drawnWidth_),
                                        static_cast<float>(drawnHeight_))
               : box;
  const float shape = (pw * window.h) / (ph * std::max(window.w, 1.0f));
  if (window.w > box.w || window.h > box.h || (backdrop && std::abs(shape - 1.0f) > 0.01f)) {
    // A backdrop covers a window of another shape from edge to edge, keeping its shape and
    // losing a little at two of its sides, as the bands beside it do.
    const float scale = std::max(window.w / pw, window.h / ph);
    cropX = (pw - window.w / scale) / 2.0f;
    cropY = (ph - window.h / scale) / 2.0f;
    at = window;
  } else {
    // Fitted inside the box, keeping the picture's shape, and centred.
    const float scale = std::min(box.w / pw, box.h / ph);
    const float w = pw * scale, h = ph * scale;
    at = {box.x + (box.w - w) / 2.0f, box.y + (box.h - h) / 2.0f, w, h};
  }
  // On whole pixels, the cheap plain shading: the picture moves by less than half a pixel.
  at = {std::round(at.x), std::round(at.y), std::max(1.0f, std::round(at.w)),
        std::max(1.0f, std::round(at.h))};
  const AtlasPage& page = pictures_.pages[static_cast<size_t>(p.page)];
  const float aw = static_cast<float>(page.width), ah = static_cast<float>(page.height);
  const GLuint texture = PageTexture(static_cast<size_t>(p.page));
  if (!texture) {
    Quad(placeholder_, box, 0.0f, 0.0f, box.w / (2.0f * kPlaceholderCell),
         box.h / (2.0f * kPlaceholderCell), item.color);
    return;
  }
  const float u0 = (static_cast<float>(p.x) + cropX) / aw, v0 = (static_cast<float>(p.y) + cropY) / ah;
  const float u1 = (static_cast<float>(p.x + p.w) - cropX) / aw;
  const float v1 = (static_cast<float>(p.y + p.h) - cropY) / ah;
  const auto cells = cells_.find(item.sprite);
  const int block = PieceBlock(at, backdrop);
  if (!leaveOut_ || cells == cells_.end() || block == 0) {
    Quad(texture, at, u0, v0, u1, v1, item.color);
    return;
  }
  const Color& tint = item.color;
  for (const PicturePiece& piece :
       SplitPicture(cells->second, at, cropX, cropY, pw - cropX, ph - cropY, block)) {
    const Rect& r = piece.rect;
    if (piece.kind == TexelKind::kSolid) {
      // One colour: what sampling it would give, without sampling.
      uint8_t c[4];
      std::memcpy(c, &piece.colour, 4);
      const Color colour{c[0] / 255.0f * tint.r, c[1] / 255.0f * tint.g, c[2] / 255.0f * tint.b,
                         c[3] / 255.0f * tint.a};
      Quad(white_, r, 0, 0, 1, 1, colour);
      continue;
    }
    // The same stretch of the picture as the whole quad would give these pixels.
    const float a = (r.x - at.x) / at.w, b = (r.x + r.w - at.x) / at.w;
    const float c = (r.y - at.y) / at.h, d = (r.y + r.h - at.y) / at.h;
    QueuedQuad q{texture, false, r, u0 + (u1 - u0) * a, v0 + (v1 - v0) * c, u0 + (u1 - u0) * b,
                 v0 + (v1 - v0) * d, tint, tint, {}, 0.0f, 0.0f, std::nullopt};
    q.opaqueTexels = piece.kind == TexelKind::kOpaque;
    AddQuad(q, queue_);
  }
}

int Renderer::PieceBlock(const Rect& at, bool backdrop) const {
  if (at.w < kSplitPictureFrom || at.h < kSplitPictureFrom) return 0;
  if (!overWorld_) {
    // A menu's pictures: only one over a good part of the window is worth the draws its
    // pieces take.
    const bool large = at.w * at.h * 8.0f >=
                       static_cast<float>(drawnWidth_) * static_cast<float>(drawnHeight_);
    return large ? 16 : 0;
  }
  // Over the world, the mission's pictures, from a control's icon to the scope's lens, in
  // blocks about as fine as the cells their texels are known by: an icon is mostly clear round
  // its glyph and solid within, and the scope is a faintly tinted lens in a thin shaded ring
  // inside black. Only the ring and the glyphs' edges are then sampled and blended; what is
  // solid is drawn first, opaque, keeping the world and the control's disc out from under it;
  // what is clear is not drawn.
  return backdrop ? 16 : 8;
}

void Renderer::DrawText(const OverlayItem& item, const CanvasFit& fit) {
  const Text& t = *item.text;
  const int pixelSize = std::max(1, static_cast<int>(std::lround(t.fontSize * fit.scale)));
  const Rect box = fit.ToWindow(item.rect);
  const TextAlign align = DrawnAlignment(item.shown, t.alignment);
  const TextTexture& tex = texts_->Get(item.shown, t.bold, pixelSize, box.w, align);
  if (!tex.texture) return;
  const float w = static_cast<float>(tex.width), h = static_cast<float>(tex.height);
  float x = box.x + (box.w - w) / 2.0f;
  if (align == TextAlign::kLeft) x = box.x;
  if (align == TextAlign::kRight) x = box.x + box.w - w;
  // Whole pixels, so that the glyphs stay sharp.
  const Rect at{std::round(x), std::round(box.y + (box.h - h) / 2.0f), w, h};
  if (!leaveOut_) {
    Quad(tex.texture, at, tex.u0, tex.v0, tex.u1, tex.v1, item.color);
    return;
  }
  // Only the boxes around its lines' glyphs: each pixel samples the same texel as it would from
  // the whole quad, and what lies outside them is clear.
  const float du = (tex.u1 - tex.u0) / w, dv = (tex.v1 - tex.v0) / h;
  for (const AtlasRect& ink : tex.ink) {
    const float x0 = static_cast<float>(ink.x), y0 = static_cast<float>(ink.y);
    const float x1 = static_cast<float>(ink.x + ink.w), y1 = static_cast<float>(ink.y + ink.h);
    Quad(tex.texture, {at.x + x0, at.y + y0, x1 - x0, y1 - y0}, tex.u0 + du * x0,
         tex.v0 + dv * y0, tex.u0 + du * x1, tex.v0 + dv * y1, item.color);
  }
}

void Renderer::Draw(const Engine& engine, int width, int height) {
  // Straight into the window's back buffer: a frame of its own and a copy to the window would
  // cost a full-window pass more per frame.
  if (lost_) return;  // nothing to draw with until Restore
  const QualityParts parts = PartsOf(engine.graphicsQuality());
  world_->SetTextureSize(parts.textureSize);
  ++frame_;
  drawnWidth_ = width;
  drawnHeight_ = height;
  drawCalls_ = 0;
  filled_ = shaped_ = blended_ = 0.0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
  depthMode_ = kNoDepth;
  const CanvasFit fit =
      CanvasFit::For(engine.layout().canvas, static_cast<float>(width), static_cast<float>(height));
  // The world through the scene's camera, when it has one; the overlay goes over it.
  const std::optional<WorldFrame> world =
      CollectWorld(engine, static_cast<float>(width) / static_cast<float>(std::max(height, 1)));
  // The sun's shadow map first, into its own framebuffer, before anything goes to the window's.
  world_->CastShadows(world ? &*world : nullptr, parts, width, height, drawCalls_);
  // The overlay canvas, queued first: what it covers of the world need not be drawn.
  const std::vector<OverlayItem> items = CollectOverlay(engine);
  const auto queueOverlay = [&] {
    for (const OverlayItem& item : items) {
      switch (item.kind) {
        case OverlayItem::Kind::kFill: {
          // Square bands and backgrounds reach the window's edges; a rounded panel keeps its shape.
          const Rect at = item.cornerRadius > 0.0f
                              ? fit.ToWindow(item.rect)
                              : fit.ToWindowEdgeToEdge(item.rect, static_cast<float>(width),
                                                       static_cast<float>(height));
          Quad(white_, at, 0, 0, 1, 1, item.color, item.borderColor, item.cornerRadius * fit.scale,
               item.borderWidth * fit.scale);
          break;
        }
        case OverlayItem::Kind::kPicture:
          DrawPicture(item, fit);
          break;
        case OverlayItem::Kind::kText:
          DrawText(item, fit);
          break;
      }
    }
  };
  // The pictures are cut as a mission's over the world that shows, and as a menu's when the
  // interface hides the world whole (a panel over the mission): such a frame looks just as the
  // panel alone would.
  overWorld_ = world.has_value();
  queueOverlay();
  if (overWorld_ && WorldClip(queue_, width, height).w == 0) {
    queue_.clear();
    overWorld_ = false;
    queueOverlay();
  }
  for (const auto& [program, uniform] :
       {std::pair{plainProgram_, plainViewportUniform_}, std::pair{flatProgram_, flatViewportUniform_},
        std::pair{shapeFlatProgram_, shapeFlatViewportUniform_},
        std::pair{program_, viewportUniform_}}) {
    glUseProgram(program);
    glUniform2f(uniform, static_cast<float>(width), static_cast<float>(height));
  }
  usedProgram_ = program_;
  blending_ = batchBlend_ = true;
  batchDepth_ = kNoDepth;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  batchTexture_ = 0;
  batchProgram_ = 0;

  // With no world to draw, the sky of the place being played, over the whole canvas, under
  // everything else.
  if (const std::optional<SkyGradient> sky = world ? std::nullopt : SkyColors(engine)) {
    std::vector<QueuedQuad> overlay = std::move(queue_);
    queue_.clear();
    Gradient(fit.ToWindowEdgeToEdge({0.0f, 0.0f, fit.width, fit.height},
                                    static_cast<float>(width), static_cast<float>(height)),
             sky->top, sky->bottom);
    queue_.insert(queue_.end(), overlay.begin(), overlay.end());
  }
  DrawQueued(width, height, world ? &*world : nullptr);
  texts_->EndFrame();
  ReleaseLandscapes();
  glBindVertexArray(0);
  CheckErrors("frame " + std::to_string(frame_));
}

std::vector<uint8_t> Renderer::ReadFrame(int& width, int& height) {
  width = drawnWidth_;
  height = drawnHeight_;
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
  if (width == 0 || height == 0) return rows;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  std::vector<uint8_t> bottomUp(rows.size());
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::memcpy(rows.data() + static_cast<size_t>(y) * stride,
                bottomUp.data() + static_cast<size_t>(height - 1 - y) * stride, stride);
  }
  // The picture is opaque; what blending left in the alpha channel is no part of it.
  for (size_t i = 3; i < rows.size(); i += 4)
    rows[i] = 255;
  CheckErrors("reading frame " + std::to_string(frame_));
  return rows;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
  int w = 0, h = 0;
  std::vector<uint8_t> rows = ReadFrame(w, h);
  if (w == 0 || h == 0) {
    error = "screenshot: nothing drawn yet";
    return false;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  const bool ok = surface && IMG_SavePNG(surface, file.string().c_str()) == 0;
  if (!ok) error = "screenshot: cannot write " + file.string() + ": " + IMG_GetError();
  if (surface) SDL_FreeSurface(surface);
  return ok;
}

}  // namespace scopeline::render
