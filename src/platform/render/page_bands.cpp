#include "platform/render/page_bands.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace scopeline::render {
namespace {

struct Source {
  const char* bytes;
  size_t size;
  size_t at;
};

void ReadBytes(png_structp png, png_bytep into, png_size_t count) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (count > source->size - source->at) png_error(png, "the PNG ends early");
  std::memcpy(into, source->bytes + source->at, count);
  source->at += count;
}

// libpng's complaints end the decoding (through its jump) and are not printed: the whole-page
// decoder the caller falls back on says what is wrong.
void Quiet(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

// The decoding itself, with no object to destroy on its stack: libpng leaves it by longjmp.
bool Decode(png_structp png, png_infop info, Source& source, int width, int height, int bandRows,
            uint8_t* buffer, const std::function<void(int, int, const uint8_t*)>& band) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, &ReadBytes);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  if (w != static_cast<png_uint_32>(width) || h != static_cast<png_uint_32>(height) ||
      depth != 8 || colour != PNG_COLOR_TYPE_RGBA || interlace != PNG_INTERLACE_NONE ||
      png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
    return false;
  }
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; y += bandRows) {
    const int rows = std::min(bandRows, height - y);
    for (int r = 0; r < rows; ++r)
      png_read_row(png, buffer + static_cast<size_t>(r) * stride, nullptr);
    band(y, rows, buffer);
  }
  // Whatever follows the texels is read too: a page whose end is damaged is not taken here.
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool DecodeRgbaInBands(std::string_view bytes, int width, int height, int bandRows,
                       const std::function<void(int y, int rows, const uint8_t* rgba)>& band) {
  if (width <= 0 || height <= 0 || bandRows <= 0) return false;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &Quiet, &QuietWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  std::vector<uint8_t> buffer(static_cast<size_t>(width) * 4 * static_cast<size_t>(bandRows));
  Source source{bytes.data(), bytes.size(), 0};
  const bool done = Decode(png, info, source, width, height, bandRows, buffer.data(), band);
  png_destroy_read_struct(&png, &info, nullptr);
  return done;
}

}  // namespace scopeline::render
