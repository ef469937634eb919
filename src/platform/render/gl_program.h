#pragma once
// Shader programs from their sources, and textures, for the passes that draw a frame.

#include <string>
#include <string_view>

#include "platform/render/gl.h"

namespace scopeline::render {

// Compiles and links the two shaders. On failure gives 0 and sets `error`, which begins with
// `who` (the pass the program is for).
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string_view who,
                   std::string& error);

// A `w` x `h` RGBA texture filled from `rgba` (rows from the top, `rowPixels` apart when not 0,
// else tightly packed), sampled with `filter` and wrapped by `wrap`. Leaves it bound.
GLuint MakeTexture(int w, int h, const void* rgba, GLint filter, GLint wrap, int rowPixels = 0);

}  // namespace scopeline::render
