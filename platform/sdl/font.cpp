/*
 * Turns a PSF font file into a table that picks a glyph for each code page 437 byte.
 * loadconsolefont tries the listed paths through loadpsf, which unpacks the file into memory for
 * parsepsf; that checks the header, copies the bitmaps, collects the Unicode table and has
 * mapbytes fill glyphofbyte and exact. CP437 links the two sides: mapbytes reads it from byte to
 * character, and cp437byte searches it the other way for typed text.
 */
#include "font.h"

#include <zlib.h>

#include <unordered_map>

namespace platform::sdl {

const std::array<uint16_t, 256> CP437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// Printable ASCII maps to itself without a lookup; everything else goes through a reverse map
// built on the first call. U+00E9, for example, gives 0x82, while control characters such as
// U+000A give -1.
int cp437byte(uint32_t codepoint) {
  if (codepoint >= 0x20 && codepoint < 0x7F) return static_cast<int>(codepoint);
  static const std::unordered_map<uint32_t, int> reverse = [] {
    std::unordered_map<uint32_t, int> map;
    // Starts at 0x7F to leave out the picture characters of bytes 1 to 31. As typed text they
    // would turn into control codes: U+266A would become 13, the code of Enter.
    for (int b = 0x7F; b < 0x100; ++b) map.emplace(CP437[b], b);
    return map;
  }();
  auto it = reverse.find(codepoint);
  return it == reverse.end() ? -1 : it->second;
}

namespace {

uint32_t le32(const uint8_t* p) {
  // The top byte is widened to unsigned first, since shifting a value of 0x80 or more by 24 would
  // not fit a signed int. The caller must have checked that four bytes are there.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

// Needs p < end, because the first byte is read before any length check. The lead byte gives the
// length and the top bits, and each following byte adds six more: C3 A9 starts as 3 and becomes 3
// * 64 + 0x29 = 0xE9. When 0 is returned, cp may hold a partial value.
size_t utf8char(const uint8_t* p, const uint8_t* end, uint32_t& cp) {
  uint8_t c = p[0];
  size_t n;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (static_cast<size_t>(end - p) < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  return n;
}

namespace {

// Fills the byte-to-glyph table from the Unicode table (code point to the
// first glyph that lists it), or by position when there is none.
void mapbytes(ConsoleFont& font, const std::unordered_map<uint32_t, uint16_t>* unicode) {
  // Leaves `glyph` untouched on a miss, so blank and unknown keep their 0 when nothing matches.
  auto find = [&](uint32_t cp, uint16_t& glyph) {
    if (!unicode) return false;
    auto it = unicode->find(cp);
    if (it == unicode->end()) return false;
    glyph = it->second;
    return true;
  };
  uint16_t blank = 0, unknown = 0;
  if (!find(' ', blank) && !unicode && font.glyphcount > ' ') blank = ' ';
  if (!find(0xFFFD, unknown) && !find('?', unknown)) unknown = blank;
  for (int b = 0; b < 256; ++b) {
    uint16_t glyph = 0;
    bool exact;
    if (b == 0) {
      glyph = blank;  // NUL shows as a blank cell
      exact = true;
    } else if (unicode) {
      exact = find(CP437[b], glyph);
      // Byte 0xFF is the no-break space; an ordinary space looks the same, so it counts as exact.
      if (!exact && CP437[b] == 0x00A0) exact = find(' ', glyph);
    } else {
      exact = b < font.glyphcount;
      glyph = static_cast<uint16_t>(b);
    }
    font.glyphofbyte[b] = exact ? glyph : unknown;
    font.exact[b] = exact;
  }
}

}  // namespace

bool parsepsf(const uint8_t* data, size_t size, ConsoleFont& font, std::string& error) {
  // Everything is built in a local font and moved out only at the end, so a failed parse leaves
  // the caller's font as it was.
  ConsoleFont f;
  std::unordered_map<uint32_t, uint16_t> unicode;
  bool hastable = false;
  size_t offset;
  if (size >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    uint8_t mode = data[2];
    f.width = 8;
    f.height = data[3];
    f.glyphcount = (mode & 1) ? 512 : 256;
    hastable = (mode & 6) != 0;
    offset = 4;
  } else if (size >= 32 && le32(data) == 0x864AB572u) {
    uint32_t headersize = le32(data + 8), flags = le32(data + 12), length = le32(data + 16);
    uint32_t charsize = le32(data + 20), height = le32(data + 24), width = le32(data + 28);
    // These bounds also protect later steps: length up to 65536 keeps glyph numbers within 16
    // bits, and headersize <= size keeps `size - offset` from wrapping. Rows are padded to whole
    // bytes, so a 12 x 24 glyph must have charsize 24 * 2 = 48.
    if (width < 1 || width > 32 || height < 1 || height > 64 || length < 1 || length > 65536 ||
        headersize < 32 || headersize > size || charsize != height * ((width + 7) / 8)) {
      error = "unsupported PSF2 header";
      return false;
    }
    f.width = static_cast<int>(width);
    f.height = static_cast<int>(height);
    f.glyphcount = static_cast<int>(length);
    hastable = flags & 1;
    offset = headersize;
  } else {
    error = "not a PSF font";
    return false;
  }
  // The version 1 height is a raw byte, 0 to 255, and is checked only here.
  if (f.height < 1 || f.height > 64) {
    error = "unsupported glyph height";
    return false;
  }
  f.rowbytes = (f.width + 7) / 8;
  size_t glyphbytes = static_cast<size_t>(f.glyphcount) * f.height * f.rowbytes;
  if (size - offset < glyphbytes) {
    error = "font file cut short";
    return false;
  }
  f.bitmaps.assign(data + offset, data + offset + glyphbytes);
  const uint8_t* p = data + offset + glyphbytes;
  const uint8_t* end = data + size;
  // The first byte tells the versions apart: a version 2 file starts with 0x72, the low byte of
  // its magic number.
  if (hastable && data[0] == 0x36) {
    // Per glyph: 16-bit characters, 0xFFFE before combining sequences
    // (which are skipped), 0xFFFF at the end.
    for (int g = 0; g < f.glyphcount && end - p >= 2; ++g) {
      bool sequences = false;
      while (end - p >= 2) {
        uint16_t c = static_cast<uint16_t>(p[0] | (p[1] << 8));
        p += 2;
        if (c == 0xFFFF) break;
        if (c == 0xFFFE) sequences = true;
        else if (!sequences) unicode.emplace(c, static_cast<uint16_t>(g));
      }
    }
  } else if (hastable) {
    // Per glyph: UTF-8 characters, 0xFE before sequences, 0xFF at the end.
    for (int g = 0; g < f.glyphcount && p < end; ++g) {
      bool sequences = false;
      while (p < end) {
        // Neither 0xFF nor 0xFE can occur in UTF-8, so both markers are tested before decoding.
        if (*p == 0xFF) {
          ++p;
          break;
        }
        if (*p == 0xFE) {
          sequences = true;
          ++p;
          continue;
        }
        uint32_t cp = 0;
        size_t n = utf8char(p, end, cp);
        if (n == 0) {
          ++p;  // a stray byte: skip it and go on
          continue;
        }
        p += n;
        if (!sequences) unicode.emplace(cp, static_cast<uint16_t>(g));
      }
    }
  }
  // A font that declares a table but lists nothing still goes by the table, not by position; only
  // a null pointer selects code page order.
  mapbytes(f, hastable ? &unicode : nullptr);
  font = std::move(f);
  return true;
}

bool loadpsf(const std::string& path, ConsoleFont& font, std::string& error) {
  // gzopen also reads files that are not compressed, passing their bytes through unchanged.
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) {
    error = path + ": cannot open";
    return false;
  }
  constexpr size_t LIMIT = 4u << 20;  // far above any console font
  std::vector<uint8_t> data;
  uint8_t buf[16384];
  int n;
  while ((n = gzread(file, buf, sizeof buf)) > 0) {
    data.insert(data.end(), buf, buf + n);
    // The limit applies to the unpacked size, so a small compressed file cannot fill memory. Data
    // may pass it by up to one buffer before the loop stops, and the size test below then rejects
    // it.
    if (data.size() > LIMIT) break;
  }
  bool failed = n < 0;
  gzclose(file);
  if (failed) {
    error = path + ": cannot read";
    return false;
  }
  if (data.size() > LIMIT) {
    error = path + ": too large for a console font";
    return false;
  }
  std::string why;
  if (!parsepsf(data.data(), data.size(), font, why)) {
    error = path + ": " + why;
    return false;
  }
  return true;
}

const std::vector<std::string> CONSOLEFONTS = {
    "/usr/share/consolefonts/Uni2-VGA16.psf.gz",
    "/usr/share/consolefonts/Lat15-VGA16.psf.gz",
    "/usr/share/consolefonts/Uni1-VGA16.psf.gz",
    "/usr/share/consolefonts/Uni3-Terminus16.psf.gz",
};

// Stops at the first font that loads. Otherwise the reason for each path is joined with
// semicolons, so the final message explains every attempt.
bool loadconsolefont(ConsoleFont& font, std::string& error) {
  std::string reasons;
  for (const std::string& path : CONSOLEFONTS) {
    std::string why;
    if (loadpsf(path, font, why)) return true;
    if (!reasons.empty()) reasons += "; ";
    reasons += why;
  }
  error = "no console font could be loaded (install console-setup-linux): " + reasons;
  return false;
}

}  // namespace platform::sdl
