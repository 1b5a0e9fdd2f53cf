/*
 * Encodes a run of palette pictures into one GIF, with giflib making the format and stdio doing
 * the output. open() writes the screen header and palette, add() compares each picture with `last`
 * and writes a control block and the rows of one rectangle, and close() ends the file and checks
 * that stdio got it out. `gif` is set only between a successful open() and the close or failure
 * that ends it, so a null `gif` tells add() and close() that there is nothing to write to.
 */
#include "gifwriter.h"

#include <gif_lib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "picture.h"

namespace viewer {

namespace {

// The count returned is how giflib learns of a short write.
int writebytes(GifFileType* gif, const GifByteType* data, int length) {
  return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(length), static_cast<FILE*>(gif->UserData)));
}

// The smallest rectangle holding every pixel where `now` differs from
// `before`; w is 0 when nothing changed.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Rows that match are skipped whole; the others widen the rectangle. Differences at (5,2) and
// (9,4) give x 5, y 2, w 5, h 3.
Rect changes(const uint8_t* now, const uint8_t* before, int width, int height) {
  Rect r;
  int top = -1, bottom = -1, left = width, right = -1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* a = now + static_cast<size_t>(y) * width;
    const uint8_t* b = before + static_cast<size_t>(y) * width;
    if (std::memcmp(a, b, static_cast<size_t>(width)) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    // Neither scan needs a bound: memcmp found a difference in this row, and both stop there at
    // the latest.
    int x = 0;
    while (a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = width - 1;
    while (a[x] == b[x]) --x;
    right = std::max(right, x);
  }
  if (top < 0) return r;
  r.x = left;
  r.y = top;
  r.w = right - left + 1;
  r.h = bottom - top + 1;
  return r;
}

}  // namespace

GifWriter::~GifWriter() { discard(); }

// Returns false so that callers can return its result directly. The message is built before
// discard(), which frees `gif` and may change errno.
bool GifWriter::fail(std::string& error, const std::string& what) {
  failed = true;
  int code = gif ? gif->Error : 0;
  if (file && std::ferror(file)) {
    error = path + ": " + what + ": " + std::strerror(errno ? errno : EIO);
  } else if (code) {
    const char* reason = GifErrorString(code);
    error = path + ": " + what + ": " + (reason ? reason : "giflib failed");
  } else {
    error = path + ": " + what;
  }
  discard();
  return false;
}

// A file that is not whole goes; only a plain file, though: the output may
// be a device (/dev/full, /dev/stdout) that is not ours to remove.
void GifWriter::unlink() {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
}

void GifWriter::discard() {
  // giflib goes first: closing it still writes through `file`.
  if (gif) {
    int code;
    EGifCloseFile(gif, &code);  // frees it; the bytes go nowhere that matters
    gif = nullptr;
  }
  // After a successful close() `file` is null, so the destructor leaves the finished file alone.
  if (file) {
    std::fclose(file);
    file = nullptr;
    unlink();
  }
}

bool GifWriter::open(const char* name, int w, int h, int s, std::string& error) {
  path = name;
  width = w;
  height = h;
  scale = s;
  count = 0;
  failed = false;
  // Checked before fopen, which would empty an existing file of that name. At scale 205 a width of
  // 320 gives 65600 and is refused; 204 gives 65280 and passes.
  if (static_cast<long>(w) * s > 65535 || static_cast<long>(h) * s > 65535) {
    error = path + ": a GIF is at most 65535 pixels across";
    return false;
  }
  file = std::fopen(name, "wb");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  int code = 0;
  gif = EGifOpen(file, writebytes, &code);
  if (!gif) {
    std::fclose(file);
    file = nullptr;
    unlink();
    const char* reason = GifErrorString(code);
    error = path + ": " + (reason ? reason : "giflib failed");
    return false;
  }
  EGifSetGifVersion(gif, true);  // GIF89a: frame delays and transparency
  GifColorType colours[16];
  for (int i = 0; i < 16; ++i) {
    colours[i].Red = platform::PALETTE[i][0];
    colours[i].Green = platform::PALETTE[i][1];
    colours[i].Blue = platform::PALETTE[i][2];
  }
  ColorMapObject* map = GifMakeMapObject(16, colours);
  if (!map) return fail(error, "out of memory");
  int ok = EGifPutScreenDesc(gif, w * s, h * s, 4, 0, map);
  GifFreeMapObject(map);
  if (ok == GIF_ERROR) return fail(error, "cannot write");
  last.clear();
  // Room for a full scaled row, the widest a rectangle can be.
  line.resize(static_cast<size_t>(w) * s);
  return true;
}

bool GifWriter::add(const uint8_t* pixels, uint16_t delay, std::string& error) {
  if (!gif) {
    error = path + ": not open";
    return false;
  }
  const bool first = last.empty();
  Rect r;
  if (first) {
    r = {0, 0, width, height};
  } else {
    r = changes(pixels, last.data(), width, height);
    if (r.w == 0) r = {0, 0, 1, 1};  // nothing new: one pixel as it is, for the delay
  }

  // A colour that no changed pixel has stands for "as before".
  int transparent = NO_TRANSPARENT_COLOR;
  // If the changed pixels use colours 0, 1 and 3, `transparent` becomes 2. If they use all 16
  // there is none, and unchanged pixels are stored in their own colour.
  if (!first) {
    bool used[16] = {};
    for (int y = r.y; y < r.y + r.h; ++y) {
      const size_t row = static_cast<size_t>(y) * width;
      for (int x = r.x; x < r.x + r.w; ++x) {
        if (pixels[row + x] != last[row + x]) used[pixels[row + x] & 15] = true;
      }
    }
    for (int c = 0; c < 16 && transparent == NO_TRANSPARENT_COLOR; ++c) {
      if (!used[c]) transparent = c;
    }
  }

  GraphicsControlBlock gcb;
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = delay;
  gcb.TransparentColor = transparent;
  GifByteType extension[4];
  size_t length = EGifGCBToExtension(&gcb, extension);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR ||
      EGifPutImageDesc(gif, r.x * scale, r.y * scale, r.w * scale, r.h * scale, false, nullptr) == GIF_ERROR) {
    return fail(error, "cannot write");
  }
  for (int y = r.y; y < r.y + r.h; ++y) {
    const size_t row = static_cast<size_t>(y) * width;
    GifPixelType* out = line.data();
    for (int x = r.x; x < r.x + r.w; ++x) {
      uint8_t c = pixels[row + x] & 15;
      if (transparent != NO_TRANSPARENT_COLOR && pixels[row + x] == last[row + x]) c = static_cast<uint8_t>(transparent);
      for (int i = 0; i < scale; ++i) *out++ = c;
    }
    // The same scaled row goes out `scale` times, which makes each pixel a square.
    for (int i = 0; i < scale; ++i) {
      if (EGifPutLine(gif, line.data(), r.w * scale) == GIF_ERROR) return fail(error, "cannot write");
    }
  }
  if (std::ferror(file)) return fail(error, "cannot write");
  // Taken over only once the picture is written, since the next add() draws on top of it.
  last.assign(pixels, pixels + static_cast<size_t>(width) * height);
  ++count;
  return true;
}

bool GifWriter::close(std::string& error) {
  if (!gif) {
    error = path + ": not open";
    return false;
  }
  int code = 0;
  int ok = EGifCloseFile(gif, &code);  // writes the trailer and frees gif
  // Already freed, so discard() must not close it again.
  gif = nullptr;
  if (ok == GIF_ERROR) {
    const char* reason = GifErrorString(code);
    error = path + ": cannot write: " + (reason ? reason : "giflib failed");
    discard();
    return false;
  }
  bool bad = std::fflush(file) != 0 || std::ferror(file);
  // Kept because fclose may overwrite errno; fclose runs in any case, but its own error counts
  // only when nothing failed earlier.
  int saved = errno;
  if (std::fclose(file) != 0 && !bad) {
    bad = true;
    saved = errno;
  }
  file = nullptr;
  if (bad) {
    unlink();
    error = path + ": cannot write: " + std::strerror(saved ? saved : EIO);
    return false;
  }
  return true;
}

}  // namespace viewer
