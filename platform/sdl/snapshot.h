// Saving the picture on the screen as a PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace platform::sdl {

// Saves width x height colour indices as the first of quarv-0001.png,
// quarv-0002.png, ... in `directory` that does not exist yet; an existing
// file is never replaced.  Returns the path written, or an empty string with
// the reason in `error`.
std::string savesnapshot(const std::string& directory, const uint8_t* indices, int width, int height,
                         std::string& error);

}  // namespace platform::sdl
