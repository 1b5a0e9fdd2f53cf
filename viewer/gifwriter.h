// Animated GIF files of the screen, in the 16-colour palette.
//
// Each picture after the first stores only the rectangle that changed since
// the picture before it, drawn over that one (disposal "do not dispose");
// inside the rectangle the pixels that did not change are transparent, in
// a colour the changed pixels do not use, so that two players far apart do
// not store everything between them.  The file has no looping extension: it
// plays once and stops on its last picture.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct GifFileType;

namespace viewer {

class GifWriter {
 public:
  GifWriter() = default;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;
  ~GifWriter();

  // Creates path for pictures of width x height colour indices, each pixel
  // drawn as a scale x scale square.  False, with the reason in error, when
  // the file cannot be created.
  bool open(const char* path, int width, int height, int scale, std::string& error);
  // Adds a picture (width x height indices, row by row) shown for `delay`
  // hundredths of a second.  False, with the reason, when it could not be
  // written (a full disk): the file is then of no use.
  bool add(const uint8_t* pixels, uint16_t delay, std::string& error);
  // Ends the file and closes it; false, with the reason, when the file was
  // not written whole.  Without close() (or after a failure) the file is
  // removed.
  bool close(std::string& error);

  size_t pictures() const { return count; }

 private:
  GifFileType* gif = nullptr;
  FILE* file = nullptr;
  std::string path;
  int width = 0, height = 0, scale = 1;
  std::vector<uint8_t> last;  // the picture the file shows so far
  std::vector<uint8_t> line;  // one row of the file's image, scaled
  size_t count = 0;
  bool failed = false;

  bool fail(std::string& error, const std::string& what);
  void discard();
  void unlink();
};

}  // namespace viewer
