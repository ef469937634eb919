#pragma once
// The surfaces' textures on the GPU: one 2D array texture, a layer for each Surface in its order,
// every mip level made by the generator. Made when the world is first drawn, and made again when
// the quality asks for another size or the context was lost (the world pass is then made anew).

#include <cstddef>

#include "platform/render/gl.h"

namespace scopeline::render {

class SurfaceLayers {
 public:
  SurfaceLayers() = default;
  ~SurfaceLayers();
  SurfaceLayers(const SurfaceLayers&) = delete;
  SurfaceLayers& operator=(const SurfaceLayers&) = delete;

  // Binds the array to its unit, first making it at `size` texels a side (rounded down to a
  // power of two) when it is not on the GPU at that size.
  void Bind(int size);
  // The context is gone: forgets the texture without calling GL.
  void Abandon();
  // The bytes it holds on the GPU now, all layers and levels.
  size_t bytes() const { return bytes_; }

 private:
  GLuint texture_ = 0;
  int size_ = 0;
  size_t bytes_ = 0;
};

// The instances' surface (layer, metres a repeat covers: two floats `offset` floats into each
// instance of `stride` floats) as attribute 11 of the bound vertex array and buffer.
void EnableSurfaceAttribute(int stride, int offset);
// Points `program`'s uSurfaces at the surfaces' unit; leaves the program in use.
void UseSurfaceUnit(GLuint program);

}  // namespace scopeline::render
