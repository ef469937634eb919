/*
 * Shaders for the sun's depth pass: both vertex stages only place positions in the sun's clip
 * space, and they share one fragment stage.
 */
#include "platform/render/shadow_shaders.h"

namespace scopeline::render {

const char* const kSunShadowMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uSunViewProjection;
void main() {
  gl_Position = uSunViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

const char* const kSunShadowGroundVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uSunViewProjection;
void main() {
  gl_Position = uSunViewProjection * vec4(aPosition, 1.0);
}
)";

// Empty because the depth comes from gl_Position by itself; the stage is there since a program
// needs one to draw.
const char* const kSunShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

}  // namespace scopeline::render
