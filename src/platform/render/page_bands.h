#pragma once
// A picture page decoded a band of rows at a time, straight from its PNG bytes: a page goes to
// the GPU without its whole decoded copy in memory beside the texture (14 MB for the largest).

#include <cstdint>
#include <functional>
#include <string_view>

namespace scopeline::render {

// Calls `band(y, rows, rgba)` for rows y to y + rows - 1 of the picture, top to bottom, each
// band `bandRows` rows (the last one fewer), `width * 4` bytes a row. Only a PNG of 8-bit RGBA
// texels, not interlaced, `width` x `height`, is decoded so (what the atlas packer writes; its
// rows are the picture's texels as they are). False for any other PNG and for damaged bytes,
// possibly after some bands: the caller then decodes it whole instead, which says what is wrong.
bool DecodeRgbaInBands(std::string_view png, int width, int height, int bandRows,
                       const std::function<void(int y, int rows, const uint8_t* rgba)>& band);

}  // namespace scopeline::render
