// Putting a picture of colour indices into the window at any size: the
// largest 4:3 area of the window, centred, black around it, each source
// pixel a sharp block.  Where the window is not a whole multiple of the
// picture, an output pixel that straddles two source pixels gets the share
// of each that it covers, so that every source pixel looks equally wide and
// high, with no row or column doubled at random.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform::sdl {

struct Area {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const Area&) const = default;
};

// The largest 4:3 area of a width x height window, centred; with `whole`,
// the largest whole multiple of 640 x 480 that fits, where one does.
Area picturearea(int width, int height, bool whole = false);

// Where the output pixels of one axis come from: for each output pixel the
// first source pixel it shows and that pixel's share of it (0..256); the rest
// is the next source pixel's.
struct AxisMap {
  std::vector<int> source;
  std::vector<uint16_t> share;
  void build(int sourcesize, int outputsize);
};

class Scaler {
 public:
  // A picture of sourcewidth x sourceheight shown in `area` of the window.
  void setup(int sourcewidth, int sourceheight, Area area);
  const Area& area() const { return out; }

  // The window pixels that show anything of the source rectangle
  // [x0, x1) x [y0, y1).
  Area cover(int x0, int y0, int x1, int y1) const;

  // Draws the window pixels of `part` (window coordinates, inside the area)
  // from the source indices, through `palette` (32-bit pixel values with
  // 8-bit channels in any order), into a 32-bit window picture.  At a whole
  // multiple of the source's size it takes a quicker way to the same pixels.
  void draw(const uint8_t* source, const uint32_t* palette, uint8_t* window, int pitch, Area part) const;
  // The same through the axis maps, the way for any size.
  void drawmapped(const uint8_t* source, const uint32_t* palette, uint8_t* window, int pitch, Area part) const;
  // The whole multiple that the area is of the source, or 0.
  int wholefactor() const { return whole; }

 private:
  int width = 0, height = 0;
  Area out;
  AxisMap columns, rows;
  int whole = 0;
  mutable std::vector<uint32_t> across;  // drawmapped()'s rows scaled across
  // The columns' shares below 256, and for each column the one it has
  // (NOMIX: none, or one beyond these); the mixes of every two colours at
  // each, for the palette `mixedfor`.
  static constexpr uint8_t NOMIX = 255;
  std::vector<uint16_t> shares;
  std::vector<uint8_t> columnmix;
  mutable std::array<uint32_t, 16> mixedfor{};
  mutable std::vector<uint32_t> mixed;
  void preparemixes(const uint32_t* palette) const;
  void drawwhole(const uint8_t* source, const uint32_t* palette, uint8_t* window, int pitch, int x0, int y0,
                 int x1, int y1) const;
};

// Brings `shown` (what the window shows of a width x height picture) up to
// date with `now`, and returns the source rectangles that changed: in each
// band of `band` rows, one for each run of columns that changed in any of
// its rows, where runs fewer than `gap` columns apart count as one run (a
// ring of an explosion changes two short runs of a wide band, not all of it).
std::vector<Area> takechanges(const uint8_t* now, uint8_t* shown, int width, int height, int band, int gap);

// The rectangles to send to the display for these (drawn) parts, fewer and
// coarser: the parts whose tops lie in the same `rows` rows are taken
// together, as one rectangle for each run of them that are fewer than `gap`
// columns apart, from the highest top to the lowest bottom among them.
// Every pixel of a part lies in one of them.
std::vector<Area> gather(std::vector<Area> parts, int rows, int gap);

// What changed in a picture, in window pixels: the parts to draw again, and
// the fewer, coarser rectangles that hold them, to send to the display.
struct ChangedParts {
  std::vector<Area> drawn, sent;
};

// Brings `shown` up to date with `now` (both width x height, as `scaler` was
// set up for) and gives the window's parts that changed.
void findparts(const Scaler& scaler, const uint8_t* now, uint8_t* shown, int width, int height,
               ChangedParts& parts);

// Mixes two 32-bit pixels channel by channel: `share` of a (0..256), the rest b.
inline uint32_t mix(uint32_t a, uint32_t b, unsigned share) {
  const unsigned rest = 256 - share;
  uint32_t rb = (((a & 0x00FF00FFu) * share + (b & 0x00FF00FFu) * rest) >> 8) & 0x00FF00FFu;
  uint32_t ga = ((((a >> 8) & 0x00FF00FFu) * share + ((b >> 8) & 0x00FF00FFu) * rest) >> 8) & 0x00FF00FFu;
  return rb | (ga << 8);
}

}  // namespace platform::sdl
