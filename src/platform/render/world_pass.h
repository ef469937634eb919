#pragma once
// The 3D world behind the overlay: the sky gradient, then every active MeshRenderer through the
// first active Camera, lit by the Environment's sun and ambient light, in its fog, with emissive
// light added after the fog; then the trails. Meshes are instanced by kind: one unit mesh per
// MeshKind and one buffer of placed instances per frame, so a frame costs a few draw calls
// however many soldiers stand in it. It only reads the scene.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl.h"
#include "platform/render/ground_draw.h"
#include "platform/render/quad_plan.h"
#include "platform/render/surface_layers.h"
#include "platform/render/shadow_pass.h"
#include "platform/render/world_view.h"

namespace scopeline::render {

// The GL side; needs a current GL ES 3.0 context for its whole life.
class WorldPass {
 public:
  // Gives nothing with `error` set when its shaders do not build.
  static std::unique_ptr<WorldPass> Create(std::string& error);
  ~WorldPass();
  // The context is gone: forgets every GL object without calling GL, so that the destructor
  // deletes nothing of a context that may now hold other objects under the same names.
  void Abandon();
  WorldPass(const WorldPass&) = delete;
  WorldPass& operator=(const WorldPass&) = delete;

  // Draws `frame` into the bound framebuffer of `width` x `height`, whose depth buffer is
  // already cleared (or holds nearer depths where the interface hides the world: nothing is
  // shaded there), within `clip`. Adds its draw calls to `drawCalls`, and when `filled` is
  // given, the pixels its triangles and its sky cover to it (see CoveredPixels; dear, for
  // measuring only).
  void Draw(const WorldFrame& frame, int width, int height, const PixelBox& clip, int& drawCalls,
            double* filled = nullptr);
  // The texels along a side of the surfaces' textures (the quality's); they are made again at
  // the next frame when it changes.
  void SetTextureSize(int size) { textureSize_ = size; }
  // The bytes of the world's own textures on the GPU.
  size_t textureBytes() const;
  // Before anything of the frame is drawn: the sun's shadow map for `frame` at `parts`' size
  // (none at size 0, or with no frame to draw), which Draw then lays over the world. Leaves the
  // default framebuffer bound, its viewport `width` x `height`.
  void CastShadows(const WorldFrame* frame, const QualityParts& parts, int width, int height,
                   int& drawCalls) {
    shadows_->Draw(frame, parts, width, height, drawCalls);
  }
  const ShadowPass& shadows() const { return *shadows_; }

 private:
  WorldPass() = default;
  struct Mesh {
    GLuint vao = 0, vertices = 0;
    GLsizei count = 0;
    std::vector<float> triangles;  // position, normal: what `vertices` holds
  };
  // `cull`: 1 leaves out the faces turned away, -1 those of mirrored instances, 0 none.
  void DrawInstances(const Mesh& mesh, const std::vector<MeshInstance>& instances, int& drawCalls,
                     int cull = 0);
  // Opaque instances, nearest first, the faces turned away left out.
  void DrawSolid(const Mesh& mesh, const std::vector<MeshInstance>& instances, const Vec3& eye,
                 int& drawCalls);

  GLuint meshProgram_ = 0, skyProgram_ = 0, trailProgram_ = 0;
  GLuint instances_ = 0, trailBuffer_ = 0, skyQuad_ = 0, skyVao_ = 0, trailVao_ = 0;
  std::array<Mesh, kMeshKinds> meshes_{};
  std::array<Mesh, kMeshKinds> coarse_{};  // the round ones cut coarser, for far parts
  std::vector<MeshInstance> near_, far_, turned_, mirrored_, flat_, seen_;
  // Whether any of an instance can reach the view's pixels inside the clip: one wholly beyond
  // the sides, the near or the far plane is left out before GL works through its vertices.
  bool InSight(const MeshInstance& instance) const;
  std::array<glm::vec4, 6> sight_{};  // the clipped view's planes, inside positive, in metres
  struct {
    GLint viewProjection, eye, sunDirection, sunColor, ambient, fogColor, fogRange;
  } mesh_{};
  struct {
    GLint top, bottom, fog, pitch, tanHalf;
  } sky_{};
  struct {
    GLint viewProjection, eye, fogColor, fogRange;
  } trail_{};
  std::vector<float> scratch_;
  // While a frame is counted: where its pixels are added, and how its meshes reach the window.
  double* filled_ = nullptr;
  glm::mat4 viewProjection_{1.0f};
  int width_ = 0, height_ = 0;
  PixelBox clip_;
  std::unique_ptr<GroundDraw> ground_;  // the terrain and the sky of the place
  SurfaceLayers surfaces_;
  int textureSize_ = 256;
  std::unique_ptr<ShadowPass> shadows_;  // the sun's shadow map
};

}  // namespace scopeline::render
