#pragma once
// The sun's shadow map: before the world is drawn, an orthographic depth pass from the sun of
// the opaque meshes over the part of the view where shadows are seen, the near ground unzoomed
// and through the scope the far slice the scope looks along. The lit shaders then compare each
// pixel with it (shadow_shaders.h). The map's box keeps a fixed turn and size, its centre moved
// in whole texels, so a shadow's edge stays where it is as the view turns.

#include <array>
#include <string>
#include <vector>

#include "platform/engine/graphics_quality.h"
#include "platform/render/gl.h"
#include "platform/render/sun_box.h"
#include "platform/render/world_view.h"

namespace scopeline::render {

// The GL side; needs a current GL ES 3.0 context for its whole life.
class ShadowPass {
 public:
  static std::unique_ptr<ShadowPass> Create(std::string& error);
  ~ShadowPass();
  ShadowPass(const ShadowPass&) = delete;
  ShadowPass& operator=(const ShadowPass&) = delete;
  void Abandon();  // the context is gone: forget every GL object without calling GL

  // The unit meshes that cast, by kind: the world pass's vertex buffers (position, normal),
  // `count` vertices each. Called once after Create.
  void SetMesh(size_t kind, GLuint vertices, GLsizei count);

  // Renders the map for `frame` at `parts`' size. At size 0, or with no frame (no world on the
  // screen), it draws nothing and gives back a map it held; the receivers then get the full
  // sun. Leaves the default framebuffer bound with a `width` x `height` viewport. Adds its
  // draw calls to `drawCalls`.
  void Draw(const WorldFrame* frame, const QualityParts& parts, int width, int height,
            int& drawCalls);
  // Sets `program`'s shadow uniforms (it must be the one in use) for the map drawn last, and
  // binds the map.
  void Receive(GLuint program);

  // The draw calls of the last Draw: 0 when it cast nothing.
  int drawCalls() const { return drawCalls_; }
  // The casters the last Draw drew.
  int casters() const { return casters_; }
  // The bytes of the map on the GPU.
  size_t textureBytes() const { return static_cast<size_t>(mapSize_) * mapSize_ * 2; }

 private:
  ShadowPass() = default;
  void MakeMap(int size);
  struct Receiver {
    GLuint program = 0;
    GLint matrix = -1, lean = -1, map = -1, taps = -1, offsets = -1;
  };

  GLuint meshProgram_ = 0, groundProgram_ = 0;
  GLint meshViewProjection_ = -1, groundViewProjection_ = -1;
  GLuint map_ = 0, framebuffer_ = 0, instances_ = 0;
  int mapSize_ = 0;
  struct Caster {
    GLuint vao = 0;
    GLsizei count = 0;
  };
  std::array<Caster, kMeshKinds> meshes_{};
  std::vector<Receiver> receivers_;
  std::vector<float> scratch_;
  // The map drawn last: 0 taps when none.
  SunBox box_;
  Vec3 sun_{0.0f, -1.0f, 0.0f};
  int taps_ = 0;
  std::array<float, 18> offsets_{};
  int drawCalls_ = 0, casters_ = 0;
};

}  // namespace scopeline::render
