// The drawing code as it was before it was rebuilt for speed, kept word for
// word in screen.cpp beside this header, under the namespace `previous`:
// previous::platform::line() and the rest draw into their own screen memory
// (previous::platform::screenpixels()).  The tests compare the new lines and
// circles with it pixel for pixel, and the benchmarks time the two side by
// side.  Include this header from one source file of a program only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform.h"

namespace previous {
using ::platform::SCREENHEIGHT;
using ::platform::SCREENWIDTH;
#include "screen.cpp"
}  // namespace previous
