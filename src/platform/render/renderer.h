#pragma once
// Draws what a scene holds, after each frame: the sky behind everything (the world pass goes
// there), then the overlay canvas fitted into the window. It only reads the scene. Needs a
// current OpenGL ES 3.0 context for its whole life; this folder is the only one that calls GL.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/atlas.h"
#include "platform/render/fonts.h"
#include "platform/render/gl.h"
#include "platform/render/overlay.h"
#include "platform/render/quad_plan.h"
#include "platform/render/text_cache.h"
#include "platform/render/world_pass.h"

namespace scopeline::render {

// The pictures of the interface: the atlas pages and the place of each picture on them.
struct PictureAtlas {
  AtlasIndex index;
  std::vector<std::vector<uint8_t>> pages;  // each its page's width * height * 4, rows from the top

  // Reads ui.json and its pages (ui.png, ui-1.png, ...) from `folder`: each must be a regular
  // file of a size fit for what it holds, and each page is the size its index gives by its
  // header before it is decoded. On failure gives nothing and sets `error` to what is wrong
  // and where.
  static std::optional<PictureAtlas> Load(const std::filesystem::path& folder, std::string& error);
};

class Renderer {
 public:
  using Log = std::function<void(std::string_view)>;
  // Compiles the shaders and opens the fonts; gives nothing with `error` set when it cannot.
  static std::unique_ptr<Renderer> Create(Log log, std::string& error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The atlas the pictures come from; without one every picture is a placeholder.
  void SetPictures(const PictureAtlas& atlas);
  // Draws the engine's scene into the back buffer of the current default framebuffer,
  // `width` x `height` pixels; the window shows it when it swaps.
  void Draw(const Engine& engine, int width, int height);
  // Writes the frame drawn last as a PNG. False with `error` set when it cannot. Reads the back
  // buffer, so it comes after Draw and before the swap that shows the frame.
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
  // The frame drawn last, RGBA rows from the top (for tests and screenshots); before the swap,
  // as SaveScreenshot.
  std::vector<uint8_t> ReadFrame(int& width, int& height);

  // Waits until the frame drawn last is finished (for measuring it).
  void Finish() { glFinish(); }

  FontSet& fonts() { return *fonts_; }
  const TextCache& texts() const { return *texts_; }
  // Draw calls of the frame drawn last.
  int drawCalls() const { return drawCalls_; }

 private:
  Renderer() = default;
  void Quad(GLuint texture, const Rect& window, float u0, float v0, float u1, float v1, Color color,
            Color border = {}, float radius = 0.0f, float borderWidth = 0.0f);
  // `top` along the top edge, `bottom` along the bottom one.
  void Gradient(const Rect& window, Color top, Color bottom);
  void QuadShaded(GLuint texture, const Rect& window, float u0, float v0, float u1, float v1,
                  Color top, Color bottom, Color border, float radius, float borderWidth);
  // Draws the quads waiting, but for those that would leave no mark.
  void DrawQueued(int width, int height);
  struct DrawState {
    GLuint program;
    bool blend;
  };
  DrawState StateOf(const QueuedQuad& quad) const;
  void Emit(const QueuedQuad& quad);
  // Ends the run of quads of one state.
  void Flush();
  // Draws every run since the last time.
  void DrawBatches();
  void DrawPicture(const OverlayItem& item, const CanvasFit& fit);
  void DrawText(const OverlayItem& item, const CanvasFit& fit);

  Log log_;
  std::unique_ptr<FontSet> fonts_;
  std::unique_ptr<TextCache> texts_;
  GLuint program_ = 0, plainProgram_ = 0, vao_ = 0, vbo_ = 0;
  GLint viewportUniform_ = -1, plainViewportUniform_ = -1;
  GLuint white_ = 0, placeholder_ = 0;
  std::vector<GLuint> atlas_;  // a texture for each page of the pictures
  AtlasIndex pictures_;  // empty until an atlas is set: every picture is then a placeholder
  PictureLookup lookup_{pictures_, {}};
  int drawnWidth_ = 0, drawnHeight_ = 0;
  std::vector<QueuedQuad> queue_;  // the overlay is drawn all together, to leave out what it hides
  // The quads that show, their places and states: kept between frames for their memory.
  std::vector<size_t> shown_;
  std::vector<Rect> shownRects_;
  std::vector<uint64_t> shownStates_;
  std::unique_ptr<WorldPass> world_;
  std::vector<float> vertices_;
  // Quads of one texture, program and blending, in order.
  struct Batch {
    GLuint texture, program;
    bool blend;
    size_t first, count;  // vertices
  };
  std::vector<Batch> batches_;
  size_t batchFirst_ = 0;
  GLuint batchTexture_ = 0, batchProgram_ = 0, usedProgram_ = 0;
  bool batchBlend_ = true, blending_ = true;
  int drawCalls_ = 0;
};

}  // namespace scopeline::render
