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

#include "platform/base/assert.h"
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
  // Each page as its shipped PNG: a page is decoded only when it goes to the GPU, and its
  // decoded pixels are let go as soon as it is there.
  std::vector<std::string> pngs;
  std::vector<std::string> files;  // each page's file, for what is said about it

  // Reads ui.json and its pages (ui.png, ui-1.png, ...) from `folder`: each must be a regular
  // file of a size fit for what it holds, and each page is the size its index gives by its
  // header. Nothing is decoded. On failure gives nothing and sets `error` to what is wrong
  // and where.
  static std::optional<PictureAtlas> Load(const std::filesystem::path& folder, std::string& error);
  // Page `page`'s pixels, width * height * 4, rows from the top; nothing with `error` set when
  // its bytes are not a PNG of the size its index gives.
  std::optional<std::vector<uint8_t>> Decode(size_t page, std::string& error) const;
};

class Renderer {
 public:
  using Log = std::function<void(std::string_view)>;
  // Compiles the shaders and opens the fonts; gives nothing with `error` set when it cannot.
  static std::unique_ptr<Renderer> Create(Log log, std::string& error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The atlas the pictures come from; without one every picture is a placeholder. The renderer
  // keeps its pages as their PNG bytes: a page is decoded and uploaded when a frame first draws
  // from it, and again after a lost context or a low-memory release. A page of one picture (a
  // screen's landscape) is given back as soon as a frame is drawn without it.
  void SetPictures(PictureAtlas atlas);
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

  // ---- a lost context: a phone takes a backgrounded app's GL context away ----
  // Forgets every GL object (programs, buffers, the atlas's textures, the text page, the
  // world's meshes) without calling GL: the context that held them is gone. Draw draws nothing
  // until Restore.
  void LoseContext();
  // Makes every GL object again in the current context from what is kept on the CPU: the
  // shaders' sources, the atlas's pages, the world's meshes; the texts are laid out again as
  // they are drawn. False with `error` set when it cannot (then still lost).
  bool Restore(std::string& error);
  bool contextLost() const { return lost_; }
  // Low memory: gives back what can be made again when needed: every cached text and the
  // atlas pages the frame drawn last did not draw from.
  void ReleaseUnused();
  // How many atlas pages are on the GPU now.
  int pagesUploaded() const;
  // Whether the page picture `name` lies on is on the GPU now.
  bool pictureResident(std::string_view name) const;
  // The bytes of every texture the renderer holds on the GPU now (pictures, texts, the world's
  // surfaces with their mip levels, the small ones of its own).
  size_t textureBytes() const;
  // The bytes the renderer keeps of the pictures' pages on the CPU, to upload them again.
  size_t pictureBytesKept() const;

  // GL's error flags: in the checked builds (Debug, the sanitiser and libc++ builds) every
  // frame and every read of a frame ends by reading them, and a flag set is a fault of the
  // frame that set it. It goes to `handler`, one line naming the errors and the frame; the
  // default handler logs it, prints it and aborts, so that the test that caused it fails there.
  using ErrorHandler = std::function<void(std::string_view)>;
  void CheckGlErrors(bool on, ErrorHandler handler = {});

  FontSet& fonts() { return *fonts_; }
  const TextCache& texts() const { return *texts_; }
  // Draw calls of the frame drawn last.
  int drawCalls() const { return drawCalls_; }
  // Of those, the sun's shadow map's (0 when the quality draws no shadows), and the meshes
  // it drew.
  int shadowDrawCalls() const { return world_ ? world_->shadows().drawCalls() : 0; }
  int shadowCasters() const { return world_ ? world_->shadows().casters() : 0; }
  // While on, each frame counts the window pixels its quads and meshes cover, once for each
  // quad or triangle over them (clears not counted): how many times the frame fills each pixel
  // is that over the window's area. Dear for the world's meshes: for measuring only.
  void CountFills(bool on) { countFills_ = on; }
  // The pixels the frame drawn last filled, when it was counted.
  double filledPixels() const { return filled_; }
  // Of those, the pixels shaded with the rounded shape worked out per pixel, and those blended.
  double shapedPixels() const { return shaped_; }
  double blendedPixels() const { return blended_; }
  // Off, every frame is drawn the long way, for comparing pictures: each quad whole and blended
  // as it comes, back to front, no depth, no picture in pieces.
  void LeaveOutHidden(bool on) { leaveOut_ = on; }

 private:
  Renderer() = default;
  // The GL objects of a context, made from what the renderer keeps.
  bool MakeGpuObjects(std::string& error);
  // The texture of atlas page `page`, decoded from its kept PNG and uploaded when it is not on
  // the GPU; 0 when its PNG cannot be decoded (said once).
  GLuint PageTexture(size_t page);
  // The texture of page `page` decoded and uploaded a band of rows at a time, summarising its
  // large pictures on the way when they are not yet; 0 when its PNG is not one the bands take.
  GLuint UploadInBands(size_t page);
  static constexpr int kBandRows = 64;
  // Gives back the pages of one picture the frame did not draw from (so far, when called while
  // it is being drawn).
  void ReleaseLandscapes();
  // Reads GL's error flags after `what` when checking, and reports what was set.
  void CheckErrors(std::string_view what);
  void Quad(GLuint texture, const Rect& window, float u0, float v0, float u1, float v1, Color color,
            Color border = {}, float radius = 0.0f, float borderWidth = 0.0f);
  // `top` along the top edge, `bottom` along the bottom one.
  void Gradient(const Rect& window, Color top, Color bottom);
  void QuadShaded(GLuint texture, const Rect& window, float u0, float v0, float u1, float v1,
                  Color top, Color bottom, Color border, float radius, float borderWidth);
  // Draws the quads waiting, but for those that would leave no mark or that lie under a later
  // opaque one: the opaque ones first, nearest first, writing depth where something under them
  // must be kept out; then `world` when there is one, rejected wherever they stand; then the
  // blended ones back to front, kept out by depth from under a later opaque one.
  void DrawQueued(int width, int height, const WorldFrame* world);
  // How a quad meets the depth buffer: the overlay's opaque quads are drawn before what lies
  // under them, so that it is never shaded where they are.
  enum Depth : uint8_t {
    kNoDepth = 0,
    kTest = 1,   // not drawn where a later opaque quad stands
    kWrite = 2,  // keeps what lies under it (earlier quads, the world) out
  };
  struct DrawState {
    GLuint program;
    bool blend;
  };
  DrawState StateOf(const QueuedQuad& quad) const;
  // `depth` is the quad's place in the window's depth, nearer for later quads.
  void Emit(const QueuedQuad& quad, float depth, uint8_t depthMode);
  // Ends the run of quads of one state.
  void Flush();
  // Draws every run since the last time.
  void DrawBatches();
  void DrawPicture(const OverlayItem& item, const CanvasFit& fit);
  // The blocks a picture drawn at `at` is cut into by what its texels are like (see
  // SplitPicture), in window pixels; 0 to draw it whole.
  int PieceBlock(const Rect& at, bool backdrop) const;
  bool overWorld_ = false;  // the frame being drawn has a world under its overlay
  void DrawText(const OverlayItem& item, const CanvasFit& fit);

  Log log_;
  std::unique_ptr<FontSet> fonts_;
  std::unique_ptr<TextCache> texts_;
  // The overlay's programs: shaped (rounded, bordered) or plain, each with a picture or without
  // one (flat).
  GLuint program_ = 0, plainProgram_ = 0, flatProgram_ = 0, shapeFlatProgram_ = 0;
  GLuint vao_ = 0, vbo_ = 0;
  // Each quad's two triangles as indices into its four corners, for as many quads as
  // `indexedQuads_`: a corner shared by both triangles is worked out once.
  GLuint ibo_ = 0;
  size_t indexedQuads_ = 0;
  GLint viewportUniform_ = -1, plainViewportUniform_ = -1, flatViewportUniform_ = -1,
        shapeFlatViewportUniform_ = -1;
  GLuint white_ = 0, placeholder_ = 0;
  std::vector<GLuint> atlas_;  // a texture for each page of the pictures, 0 when not uploaded
  std::vector<uint64_t> pageDrawn_;  // the frame each page was last drawn from
  PictureAtlas source_;  // the pages' PNGs, kept to upload them again
  std::vector<bool> pageAlone_;      // a page of one picture, given back when not drawn
  std::vector<bool> pageBroken_;     // its PNG did not decode: its pictures are placeholders
  std::vector<bool> pageSummarised_;  // its large pictures' cells are known
  uint64_t frame_ = 0;
  bool lost_ = false;
  bool checkErrors_ = kAssertsChecked;
  ErrorHandler errorHandler_;
  AtlasIndex pictures_;  // empty until an atlas is set: every picture is then a placeholder
  PictureLookup lookup_{pictures_, {}};
  // What each picture's texels are like, for drawing a large one in pieces.
  std::unordered_map<std::string, PictureCells> cells_;
  int drawnWidth_ = 0, drawnHeight_ = 0;
  std::vector<QueuedQuad> queue_;  // the overlay is drawn all together, to leave out what it hides
  // The quads that show, their places and states: kept between frames for their memory.
  std::vector<size_t> shown_;
  std::vector<Rect> shownRects_;
  std::vector<uint64_t> shownStates_;
  std::vector<QueuedQuad> cutQueue_;
  std::unique_ptr<WorldPass> world_;
  std::vector<float> vertices_;
  // Quads of one texture, program and blending, in order.
  struct Batch {
    GLuint texture, program;
    bool blend;
    uint8_t depth;
    size_t first, count;  // vertices
  };
  std::vector<Batch> batches_;
  size_t batchFirst_ = 0;
  GLuint batchTexture_ = 0, batchProgram_ = 0, usedProgram_ = 0;
  bool batchBlend_ = true, blending_ = true;
  uint8_t batchDepth_ = kNoDepth, depthMode_ = kNoDepth;
  // While a frame is counted: for each window pixel, one more than the last opaque quad (in the
  // order of the shown ones) that keeps what lies under it out, 0 where none does.
  std::vector<uint32_t> front_;
  int drawCalls_ = 0;
  bool countFills_ = false;
  bool leaveOut_ = true;
  double filled_ = 0.0;
  double shaped_ = 0.0, blended_ = 0.0;
};

}  // namespace scopeline::render
