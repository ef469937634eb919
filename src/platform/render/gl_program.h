#pragma once
// Shader programs from their sources, for the passes that draw a frame.

#include <string>
#include <string_view>

#include "platform/render/gl.h"

namespace scopeline::render {

// Compiles and links the two shaders. On failure gives 0 and sets `error`, which begins with
// `who` (the pass the program is for).
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string_view who,
                   std::string& error);

}  // namespace scopeline::render
