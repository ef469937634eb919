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
#include "platform/render/fonts.h"
#include "platform/render/gl.h"
#include "platform/render/overlay.h"
#include "platform/render/text_cache.h"
#include "platform/render/world_pass.h"

namespace scopeline::render {

// Where a picture lies in the atlas image, in pixels from the image's top-left corner.
struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The pictures of the interface: one image and the place of each picture in it.
struct PictureAtlas {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows from the top
  std::unordered_map<std::string, PictureRect> pictures;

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
  // current default framebuffer. `pressed` is the button a finger holds down, if any.
  void Draw(const Engine& engine, int width, int height, const Button* pressed = nullptr);
  // Writes the frame drawn last as a PNG. False with `error` set when it cannot.
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
  // The frame drawn last, RGBA rows from the top (for tests and screenshots).
  std::vector<uint8_t> ReadFrame(int& width, int& height);

  FontSet& fonts() { return *fonts_; }
  const TextCache& texts() const { return *texts_; }
  // Draw calls of the frame drawn last.
  int drawCalls() const { return drawCalls_; }

 private:
  Renderer() = default;
  void EnsureTarget(int width, int height);
  void Quad(GLuint texture, const Rect& window, float u0, float v0, float u1, float v1, Color color,
            Color border = {}, float radius = 0.0f, float borderWidth = 0.0f);
  void Flush();
  void DrawPicture(const OverlayItem& item, const CanvasFit& fit);
  void DrawText(const OverlayItem& item, const CanvasFit& fit);

  Log log_;
  std::unique_ptr<FontSet> fonts_;
  std::unique_ptr<TextCache> texts_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint viewportUniform_ = -1;
  GLuint white_ = 0, placeholder_ = 0, atlas_ = 0;
  int atlasWidth_ = 0, atlasHeight_ = 0;
  std::unordered_map<std::string, PictureRect> pictures_;
  std::set<std::string, std::less<>> reportedMissing_;
  std::unique_ptr<WorldPass> world_;
  GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
  std::vector<float> vertices_;
  GLuint batchTexture_ = 0;
  int drawCalls_ = 0;
};

}  // namespace scopeline::render
