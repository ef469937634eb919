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
#include "platform/render/text_cache.h"
#include "platform/render/world_pass.h"

namespace scopeline::render {

// The pictures of the interface: the atlas page and the place of each picture on it.
struct PictureAtlas {
  AtlasIndex index;
  std::vector<uint8_t> rgba;  // index.width * index.height * 4, rows from the top

  // Reads ui.json and ui.png from `folder` (through SDL's file functions). On failure gives
  // nothing and sets `error` to what is wrong and where.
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
  // Draws the engine's scene into a frame of `width` x `height` pixels and shows it on the
  // current default framebuffer.
  void Draw(const Engine& engine, int width, int height);
  // Writes the frame drawn last as a PNG. False with `error` set when it cannot.
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
  // The frame drawn last, RGBA rows from the top (for tests and screenshots).
  std::vector<uint8_t> ReadFrame(int& width, int& height);

  // Waits until the frame drawn last is finished (for measuring it).
  void Finish() { glFinish(); }

  FontSet& fonts() { return *fonts_; }
  const TextCache& texts() const { return *texts_; }
  // Draw calls of the frame drawn last.
  int drawCalls() const { return drawCalls_; }

 private:
  Renderer() = default;
  void EnsureTarget(int width, int height);
  void Quad(GLuint texture, const Rect& window, float u0, float v0, float u1, float v1, Color color,
            Color border = {}, float radius = 0.0f, float borderWidth = 0.0f);
  // `top` along the top edge, `bottom` along the bottom one.
  void Gradient(const Rect& window, Color top, Color bottom);
  void QuadShaded(GLuint texture, const Rect& window, float u0, float v0, float u1, float v1,
                  Color top, Color bottom, Color border, float radius, float borderWidth);
  void Flush();
  void DrawPicture(const OverlayItem& item, const CanvasFit& fit);
  void DrawText(const OverlayItem& item, const CanvasFit& fit);

  Log log_;
  std::unique_ptr<FontSet> fonts_;
  std::unique_ptr<TextCache> texts_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint viewportUniform_ = -1;
  GLuint white_ = 0, placeholder_ = 0, atlas_ = 0;
  AtlasIndex pictures_;  // empty until an atlas is set: every picture is then a placeholder
  PictureLookup lookup_{pictures_, {}};
  std::unique_ptr<WorldPass> world_;
  GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
  std::vector<float> vertices_;
  GLuint batchTexture_ = 0;
  int drawCalls_ = 0;
};

}  // namespace scopeline::render
