/*
 * Stores colour indices as a PNG through libpng, one byte a pixel, with PALETTE as its colour
 * table. A failure after the file is opened leaves a partial file at path.
 */
#include "picture.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

const uint8_t PALETTE[16][3] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
};

bool writepng(const char* path, const uint8_t* pixels, int width, int height, std::string& error) {
  FILE* file = std::fopen(path, "wb");
  if (!file) {
    error = std::string(path) + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    if (png) png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    error = "out of memory";
    return false;
  }
  // Built before setjmp, so a jump back from libpng skips no constructor and the vector is still
  // freed on return.
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  // An error in any libpng call below lands here with a nonzero value, so this branch does the
  // clean-up for all of them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    error = std::string(path) + ": could not write the picture";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = {PALETTE[i][0], PALETTE[i][1], PALETTE[i][2]};
  png_set_PLTE(png, info, colours, 16);
  png_write_info(png, info);
  // The rows point into the caller's buffer without copying: at width 640, row 2 starts at index
  // 1280.
  for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes stdio's buffer, so a full disk may show only now.
  if (std::fclose(file) != 0) {
    error = std::string(path) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace platform
