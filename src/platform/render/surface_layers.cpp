/*
 * Uploads the generated surface pictures as one array texture and ties it to the shaders and
 * instance data. Bind leaves the array on the unit UseSurfaceUnit gives the sampler. A texture of
 * the right side is just rebound; otherwise the layers are generated on the CPU and uploaded
 * within that call.
 */
#include "platform/render/surface_layers.h"

#include <cstdint>

#include "platform/render/surface_shaders.h"
#include "platform/render/surface_textures.h"

namespace scopeline::render {

void EnableSurfaceAttribute(int stride, int offset) {
  glEnableVertexAttribArray(11);
  glVertexAttribPointer(11, 2, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride * sizeof(float)),
                        reinterpret_cast<const void*>(static_cast<uintptr_t>(offset) * sizeof(float)));
  // Steps once per instance, so a mesh's vertices all share one layer and repeat.
  glVertexAttribDivisor(11, 1);
}

void UseSurfaceUnit(GLuint program) {
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "uSurfaces"), kSurfaceTextureUnit);
}

SurfaceLayers::~SurfaceLayers() { glDeleteTextures(1, &texture_); }

void SurfaceLayers::Abandon() {
  texture_ = 0;
  size_ = 0;
  bytes_ = 0;
}

void SurfaceLayers::Bind(int size) {
  const int side = SurfaceTextureSide(size);
  glActiveTexture(GL_TEXTURE0 + kSurfaceTextureUnit);
  // Rounded sides are compared: going from 600 to 512 rebuilds nothing, as both give 512.
  if (texture_ && side == size_) {
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    glActiveTexture(GL_TEXTURE0);
    return;
  }
  // glTexStorage3D fixes the size for good, so another side needs a new texture; deleting name 0
  // does nothing.
  glDeleteTextures(1, &texture_);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  // Halvings down to 1, as the generator makes them: side 512 gives 10 levels.
  int levels = 0;
  for (int s = side; s >= 1; s /= 2) ++levels;
  glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, side, side, static_cast<GLsizei>(kSurfaceKinds));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (size_t layer = 0; layer < kSurfaceKinds; ++layer) {
    const SurfaceTexture t = MakeSurfaceTexture(static_cast<Surface>(layer), side);
    for (size_t level = 0; level < t.levels.size(); ++level) {
      const int s = side >> level;
      glTexSubImage3D(GL_TEXTURE_2D_ARRAY, static_cast<GLint>(level), 0, 0, static_cast<GLint>(layer), s, s, 1,
                      GL_RGBA, GL_UNSIGNED_BYTE, t.levels[level].data());
    }
  }
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  size_ = side;
  bytes_ = SurfaceTextureBytes(side);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace scopeline::render
