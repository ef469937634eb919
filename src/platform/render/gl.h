#pragma once
// The one way into OpenGL ES 3.0 for the renderer; nothing outside src/platform/render includes
// it. Only what every phone's GL ES 3.0 has is used.

#include <GLES3/gl3.h>
