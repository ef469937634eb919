#pragma once
// The GL side of the ground and the sky: the terrain's mesh kept on the GPU for the field it was
// built from, and the sky with its sun, clouds and horizon drawn once behind everything.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl.h"
#include "platform/render/quad_plan.h"
#include "platform/render/world_view.h"

namespace scopeline::render {

class ShadowPass;

class GroundDraw {
 public:
  static std::unique_ptr<GroundDraw> Create(std::string& error);
  ~GroundDraw();
  GroundDraw(const GroundDraw&) = delete;
  GroundDraw& operator=(const GroundDraw&) = delete;
  void Abandon();  // the context is gone: forget every GL object without calling GL
  // The terrain takes the sun's shadows from `shadows` (kept by the caller) when given.
  void ReceiveSunShadows(ShadowPass* shadows) { shadows_ = shadows; }

  // The ground with depth test and write on, its faces both sides. Adds its pixels to `filled`
  // when given (for measuring).
  void DrawTerrain(const TerrainDraw& terrain, const WorldView& view, const Atmosphere& air,
                   int& drawCalls, double* filled, int width, int height, const PixelBox& clip);
  // The sky at the far plane where nothing was drawn, `height` the view's pixels.
  void DrawSky(const SkyScene& sky, const Atmosphere& air, const WorldView& view, int height,
               int& drawCalls);

 private:
  GroundDraw() = default;
  struct Cached {
    uint64_t serial = 0;
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei count = 0;
    std::vector<float> triangles;  // for measuring only, made when first asked
    TerrainPalette palette;
  };
  Cached& MeshOf(const TerrainDraw& terrain);
  void Release(Cached& c);

  GLuint terrainProgram_ = 0, skyProgram_ = 0, skyVao_ = 0, skyQuad_ = 0;
  GLuint noise_ = 0, profile_ = 0;
  uint64_t profileKey_ = ~0ull;
  std::array<Cached, 2> cache_{};  // the meshes of the last two fields drawn
  size_t next_ = 0;
  ShadowPass* shadows_ = nullptr;
  struct {
    GLint viewProjection, eye, sunDirection, sunColor, ambient, fogColor, fogRange;
    GLint steepFrom, surfaces;
  } terrain_{};
  struct {
    GLint inverse, top, bottom, fog, sun, sunColor, sunSize, clouds, cloudColor, farColor, nearColor,
        pixel, profile, noise;
  } sky_{};
};

}  // namespace scopeline::render
