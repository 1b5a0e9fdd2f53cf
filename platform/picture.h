// Pictures of the screen as PNG files, in the standard 16-colour palette.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The standard EGA/VGA palette: red, green, blue of colour indices 0..15.
extern const uint8_t PALETTE[16][3];

// Writes width x height colour indices (row by row) to path as an indexed
// PNG.  False, with the reason in error, when the file cannot be written.
bool writepng(const char* path, const uint8_t* pixels, int width, int height, std::string& error);

}  // namespace platform
