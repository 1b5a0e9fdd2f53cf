#!/usr/bin/env python3
"""Reads what a player sees in the game's window from a screenshot.

  screen.py text IMAGE [--window ID]          the 80 x 25 text screen, decoded
  screen.py hastext IMAGE [--window ID] S...  succeeds when every S is on it
  screen.py cursor IMAGE --window ID ROW COL  succeeds when the cursor shows there
  screen.py blink --window ID ROW COL         takes a dozen pictures of the window,
                                              prints on=N off=M for the cursor at that
                                              cell, succeeds when it showed at all
  screen.py arena IMAGE [--window ID] [CHECK...]
        prints the arena's figures; each CHECK (border>=0.9, count12==1,
        hrun12>=20, vrun9>=20) must hold for success
  screen.py opening --window ID [SECONDS [READY]]
                                              watches the opening explosions of players
                                              1 and 2 come and go (start it before the
                                              round starts; it creates the file READY
                                              once it is watching), then prints turns
                                              for both from where they stand:
                                              P1H=a|d P2V=up|down P1V=w|s
                                              P2H=left|right, each leading away from
                                              the other player
  screen.py seeded SEED                       prints, in the same form, turns and start
                                              places of players 1 and 2 in a round that
                                              --seed SEED started: the round's first
                                              random numbers place them (explosion shape
                                              0 to 5: with 6 the opening explosions draw
                                              their shapes in between)
  screen.py bars IMAGE --window ID            succeeds when the window is black around
                                              its 4:3 picture, and the bars are there
  screen.py size IMAGE                        WIDTHxHEIGHT of a picture
  screen.py numlock                           prints on or off: the X server's NumLock
  screen.py press KEYSYM...                   presses and releases the physical keys of
                                              these X key names, with the modifiers and
                                              locks left as they are (xdotool would
                                              switch NumLock to reach a keypad digit)
  screen.py close WINDOW                      asks the window to close, as a window
                                              manager's close button does
  screen.py keytosize WINDOW SIZE KEYSYM...   presses the keys together (alt Return:
                                              Alt held, Return pressed), then prints the
                                              milliseconds from sending the last one
                                              until the window is SIZE (WIDTHxHEIGHT);
                                              fails after 10 s
  screen.py closetoexit WINDOW PID            asks the window to close and prints the
                                              milliseconds until process PID has ended
                                              (gone, or a zombie); fails after 10 s
  screen.py title WINDOW                      prints the window's title (UTF-8)
  screen.py icon WINDOW                       prints the window's icons as SIZExSIZE,
                                              each followed by its pixels as hex digits
                                              of the game's palette, row by row

With --integer, the picture is taken to be at the largest whole multiple of
640 x 480 that fits the window, as the game places it with --integer-scale.
IMAGE is a screenshot of the whole screen (PPM or PNG) with --window the
game's window in it; with --windowshot a picture of the window alone
(import -window ID); or, with neither, a picture the game saved itself
(F12), which is the screen at its own size.  Text is decoded with the
console font that the game loads, glyph by glyph; arena pixels are mapped
to the nearest colour of the 16-colour palette.  Only the standard library.
"""

import ctypes
import ctypes.util
import gzip
import os
import re
import struct
import subprocess
import sys
import time
import zlib

PALETTE = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170),
    (170, 0, 0), (170, 0, 170), (170, 85, 0), (170, 170, 170),
    (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255),
    (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
]

# The console fonts the game looks for, in its order.
FONTS = [
    "/usr/share/consolefonts/Uni2-VGA16.psf.gz",
    "/usr/share/consolefonts/Lat15-VGA16.psf.gz",
    "/usr/share/consolefonts/Uni1-VGA16.psf.gz",
    "/usr/share/consolefonts/Uni3-Terminus16.psf.gz",
]

COLUMNS, ROWS = 80, 25


# ------------------------------------------------------------------ pictures

class Picture:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb  # rgb: bytes, 3 a pixel

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]


def readppm(data):
    fields, pos = [], 2
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[pos:end]))
        pos = end
    width, height, maxval = fields
    if maxval != 255:
        raise ValueError("only 8-bit PPM")
    pos += 1
    return Picture(width, height, data[pos:pos + width * height * 3])


def readpng(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, plte = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            plte = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    if depth != 8 or interlace:
        raise ValueError("only 8-bit, non-interlaced PNG")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    out = bytearray()
    for line in rows:
        if colour == 3:
            for v in line:
                out += plte[v * 3:v * 3 + 3]
        elif colour == 2:
            out += line
        elif colour == 6:
            for i in range(0, stride, 4):
                out += line[i:i + 3]
        else:
            for i in range(0, stride, channels):
                out += bytes((line[i],)) * 3
    return Picture(width, height, bytes(out))


def readpicture(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"P6":
        return readppm(data)
    return readpng(data)


def windowgeometry(window):
    """The window's place on the screen: x, y, width, height."""
    out = subprocess.run(["xwininfo", "-id", str(window)], check=True, capture_output=True, text=True).stdout
    values = {}
    for line in out.splitlines():
        line = line.strip()
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            if line.startswith(key + ":"):
                values[key] = int(line.split(":")[1])
    return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"])


INTEGER = False  # --integer


def picturearea(width, height):
    """The largest 4:3 area of a window, centred, as the game places it."""
    k = min(width // 640, height // 480)
    if INTEGER and k >= 1:
        return (width - 640 * k) // 2, (height - 480 * k) // 2, 640 * k, 480 * k
    if width * 3 >= height * 4:
        h, w = height, height * 4 // 3
    else:
        w, h = width, width * 3 // 4
    return (width - w) // 2, (height - h) // 2, w, h


class Screen:
    """The game's picture inside a screenshot, read at the game's own size."""

    def __init__(self, picture, window=None, geometry=None):
        self.picture = picture
        if window is None and geometry is None:
            self.x, self.y, self.w, self.h = 0, 0, picture.width, picture.height
        else:
            wx, wy, ww, wh = geometry or windowgeometry(window)
            ax, ay, self.w, self.h = picturearea(ww, wh)
            self.x, self.y = wx + ax, wy + ay

    def sample(self, width, height):
        """The picture as width x height pixels: the screenshot pixel at the
        centre of each."""
        xs = [self.x + (2 * i + 1) * self.w // (2 * width) for i in range(width)]
        rows = []
        for j in range(height):
            y = self.y + (2 * j + 1) * self.h // (2 * height)
            rows.append([self.picture.at(x, y) for x in xs])
        return rows


# ------------------------------------------------------------------ text

class Font:
    def __init__(self, path):
        data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
        unicode = {}
        if data[:2] == b"\x36\x04":
            mode, self.height = data[2], data[3]
            self.width, count, offset, table = 8, 512 if mode & 1 else 256, 4, mode & 6
        else:
            _, _, offset, flags, count, size, self.height, self.width = struct.unpack("<8I", data[:32])
            table = flags & 1
        rowbytes = (self.width + 7) // 8
        size = self.height * rowbytes
        self.glyphs = []
        for g in range(count):
            bits = data[offset + g * size:offset + (g + 1) * size]
            self.glyphs.append(tuple(
                (bits[y * rowbytes + x // 8] >> (7 - x % 8)) & 1
                for y in range(self.height) for x in range(self.width)))
        pos = offset + count * size
        if table and data[:2] == b"\x36\x04":
            for g in range(count):
                while pos + 1 < len(data):
                    c = data[pos] | data[pos + 1] << 8
                    pos += 2
                    if c == 0xFFFF:
                        break
                    if c == 0xFFFE:
                        continue
                    unicode.setdefault(c, g)
        elif table:
            for g in range(count):
                end = data.index(b"\xff", pos)
                text = data[pos:end].split(b"\xfe")[0].decode("utf-8", "replace")
                for ch in text:
                    unicode.setdefault(ord(ch), g)
                pos = end + 1
        # The printable ASCII characters: what the game's dialogues use.
        self.chars = {}
        for c in range(32, 127):
            g = unicode.get(c, c) if unicode else c
            self.chars.setdefault(self.glyphs[g], chr(c))

    def cellwidth(self, room):
        """A font 8 wide gets 9-dot cells where the picture is 720 or more
        across, as the game draws it."""
        return 9 if self.width == 8 and room >= 720 else self.width

    def decode(self, cell):
        """The character whose glyph is nearest to the cell's lit pixels
        (font width x height of 0/1), or '?' when none is near."""
        exact = self.chars.get(tuple(cell))
        if exact is not None:
            return exact
        best, distance = "?", len(cell) // 12 + 1
        for glyph, ch in self.chars.items():
            d = sum(a != b for a, b in zip(glyph, cell))
            if d < distance:
                best, distance = ch, d
        return best


def loadfont():
    for path in FONTS:
        if os.path.exists(path):
            return Font(path)
    sys.exit("no console font found")


def lit(rgb):
    return sum(rgb) > 3 * 85


def cells(screen, font):
    """Each cell of the text screen as a list of 0/1, row by row."""
    cw = font.cellwidth(screen.w)
    pixels = screen.sample(COLUMNS * cw, ROWS * font.height)
    grid = []
    for r in range(ROWS):
        row = []
        for c in range(COLUMNS):
            row.append([1 if lit(pixels[r * font.height + y][c * cw + x]) else 0
                        for y in range(font.height) for x in range(font.width)])
        grid.append(row)
    return grid


def blackbars(picture, window):
    """True when the window has bars beside or above its 4:3 picture and
    they are black."""
    wx, wy, ww, wh = windowgeometry(window)
    ax, ay, aw, ah = picturearea(ww, wh)
    if ax == 0 and ay == 0:
        return False
    for y in range(wy, wy + wh):
        row = picture.rgb[(y * picture.width + wx) * 3:(y * picture.width + wx + ww) * 3]
        if y < wy + ay or y >= wy + ay + ah:
            if row.count(0) != len(row):
                return False
        elif row[:ax * 3].count(0) != ax * 3 or row[(ax + aw) * 3:].count(0) != (ww - ax - aw) * 3:
            return False
    return True


def textlines(screen, font):
    return ["".join(font.decode(cell) for cell in row).rstrip() for row in cells(screen, font)]


def hascursor(screen, font, row, column):
    """The underline cursor: the two scan lines above the cell's last one lit
    across the whole cell."""
    cw = font.cellwidth(screen.w)
    width, height = COLUMNS * cw, ROWS * font.height
    for y in (font.height - 3, font.height - 2):
        sy = screen.y + (2 * (row * font.height + y) + 1) * screen.h // (2 * height)
        for x in range(cw):
            sx = screen.x + (2 * (column * cw + x) + 1) * screen.w // (2 * width)
            if not lit(screen.picture.at(sx, sy)):
                return False
    return True


def watchcursor(window, row, column, pictures=12):
    """How often the cursor shows at a cell in pictures of the window taken
    a little over a blink apart: (on, off)."""
    font = loadfont()
    _, _, width, height = windowgeometry(window)
    on = 0
    for _ in range(pictures):
        shot = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                              check=True, capture_output=True).stdout
        if hascursor(Screen(readppm(shot), geometry=(0, 0, width, height)), font, row, column):
            on += 1
        time.sleep(0.04)
    return on, pictures - on


# ------------------------------------------------------------------ arena

def nearest(rgb):
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(rgb, PALETTE[i])))


def arena(screen, colours=range(1, 16)):
    """The arena's pixels by colour: {colour index: set of (x, y)} for the
    colours asked for.  A picture shown at a whole multiple of its size is
    read by exact colours; any other size pixel by pixel, through the
    nearest palette colour."""
    found = {c: set() for c in colours}
    k = screen.w // 640
    if screen.w == 640 * k and screen.h == 480 * k and k >= 1:
        # A whole multiple: the middle pixel of each block, by exact colour.
        p, half = screen.picture, k // 2
        rows = []
        for y in range(480):
            start = ((screen.y + y * k + half) * p.width + screen.x) * 3
            row = p.rgb[start:start + 640 * k * 3]
            rows.append(row if k == 1 else b"".join(row[i:i + 3] for i in range(half * 3, 640 * k * 3, k * 3)))
        crop = b"".join(rows)
        for c in colours:
            pattern = re.compile(b"(?=" + re.escape(bytes(PALETTE[c])) + b")")
            for m in pattern.finditer(crop):
                if m.start() % 3 == 0:
                    i = m.start() // 3
                    found[c].add((i % 640, i // 640))
        return found
    cache = {}
    for y, row in enumerate(screen.sample(640, 480)):
        for x, rgb in enumerate(row):
            if rgb not in cache:
                cache[rgb] = nearest(rgb)
            if cache[rgb] in found:
                found[cache[rgb]].add((x, y))
    return found


def longestrun(points, horizontal):
    """The longest straight run of neighbouring points across or down."""
    best = 0
    for x, y in points:
        before = (x - 1, y) if horizontal else (x, y - 1)
        if before in points:
            continue
        n = 1
        while ((x + n, y) if horizontal else (x, y + n)) in points:
            n += 1
        best = max(best, n)
    return best


def borderlit(white):
    """The share of the border's pixels that are white."""
    return sum(1 for x, y in white if x in (0, 639) or y in (0, 479)) / (2 * 640 + 2 * 478)


def figures(found):
    f = {"border": borderlit(found[15])}
    for c in range(1, 16):
        points = found[c]
        f["count%d" % c] = len(points)
        if points:
            f["hrun%d" % c] = longestrun(points, True)
            f["vrun%d" % c] = longestrun(points, False)
            xs, ys = [x for x, _ in points], [y for _, y in points]
            f["box%d" % c] = "%d,%d-%d,%d" % (min(xs), min(ys), max(xs), max(ys))
    return f


def centre(boxes, size, axis):
    """Where an explosion's centre lies on one axis, from the boxes of its
    outline in several pictures: the middle of a box that the screen's edge
    did not cut, or else a radius (at most 100) inside the cut box."""
    for box in boxes:
        low, high = box[axis], box[axis + 2]
        if low > 0 and high < size - 1:
            return (low + high) // 2
    low, high = boxes[-1][axis], boxes[-1][axis + 2]
    return max(0, high - 100) if low <= 0 else min(size - 1, low + 100)


def watchopening(window, timeout, ready=None):
    """Takes pictures until the opening explosions of players 1 and 2 have
    both been seen and have both gone; returns where the two stand.  Start it
    before the round starts: each explosion lasts a fraction of a second."""
    boxes = {12: [], 9: []}
    _, _, width, height = windowgeometry(window)
    end = time.time() + timeout
    while time.time() < end:
        # The window alone: quicker to take than the whole screen.
        shot = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                              check=True, capture_output=True).stdout
        if ready:
            open(ready, "w").close()  # the first picture is taken: start the round
            ready = None
        screen = Screen(readppm(shot), geometry=(0, 0, width, height))
        found = arena(screen, (12, 9))
        for c in (12, 9):
            if found[c]:
                xs, ys = [x for x, _ in found[c]], [y for _, y in found[c]]
                boxes[c].append((min(xs), min(ys), max(xs), max(ys)))
        if boxes[12] and boxes[9] and not found[12] and not found[9]:
            if borderlit(arena(screen, (15,))[15]) > 0.5:
                return {c: (centre(boxes[c], 640, 0), centre(boxes[c], 480, 1)) for c in (12, 9)}
    return None


def plan(where):
    """Turns for players 1 and 2 that keep both alive as long as they can.
    Player 1 first runs across and player 2 up or down, then both turn.  In
    each leg, of the four pairs of directions the one is taken in which the
    first death comes latest: at a wall, or where one runs into the other's
    trail when both head for the crossing of their lines."""
    (x1, y1), (x2, y2) = where[12], where[9]

    def leg(first, second):
        # first, second: (own, other, size, (low name, high name)) for each
        best = None
        for pick1 in (0, 1):
            for pick2 in (0, 1):
                lives, meets = [], []
                for (own, other, size, _), pick in ((first, pick1), (second, pick2)):
                    lives.append(own if pick == 0 else size - 1 - own)
                    toward = other < own if pick == 0 else other > own
                    meets.append(abs(other - own) if toward else None)
                if None not in meets:
                    lives.append(max(meets))  # the later one to the crossing dies there
                if best is None or min(lives) > best[0]:
                    best = (min(lives), first[3][pick1], second[3][pick2])
        return best[1], best[2]

    p1h, p2v = leg((x1, x2, 640, ("a", "d")), (y2, y1, 480, ("up", "down")))
    p1v, p2h = leg((y1, y2, 480, ("w", "s")), (x2, x1, 640, ("left", "right")))
    return {"P1H": p1h, "P2V": p2v, "P1V": p1v, "P2H": p2h}


def seeded(seed, players=2):
    """Where the players of a round seeded with `seed` start: x then y for
    each, drawn from the game's generator (a 32-bit linear congruential one,
    its bits 16 to 30 a number 0..32767, scaled as random * n / 32768)."""
    state = seed & 0xFFFFFFFF

    def draw(n):
        nonlocal state
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        return ((state >> 16) & 0x7FFF) * n // 32768

    places = []
    for _ in range(players):
        x = draw(640)
        places.append((x, draw(480)))
    return places


def check(figure, expression):
    for op in (">=", "<=", "==", ">", "<"):
        if op in expression:
            name, value = expression.split(op)
            have = figure.get(name, 0)
            want = float(value)
            return {">=": have >= want, "<=": have <= want, "==": have == want,
                    ">": have > want, "<": have < want}[op]
    raise SystemExit("bad check: " + expression)


# ------------------------------------------------------------------ X

def xlib():
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    return x, display


def xtest(x, display):
    """The fake key function, and one that gives the key code of a key name."""
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

    def keycode(name):
        code = x.XKeysymToKeycode(display, x.XStringToKeysym(name.encode()))
        if not code:
            sys.exit("no key for " + name)
        return code
    return xtst.XTestFakeKeyEvent, keycode


def press(names):
    x, display = xlib()
    fake, keycode = xtest(x, display)
    for name in names:
        code = keycode(name)
        for down in (1, 0):
            fake(display, code, down, 0)
            x.XSync(display, 0)
            time.sleep(0.03)
    x.XCloseDisplay(display)


def waitfor(start, done, what, timeout=10):
    """Milliseconds from start (time.monotonic()) until done() holds, looked
    at every half millisecond."""
    while not done():
        if time.monotonic() - start > timeout:
            sys.exit("%s: not within %g s" % (what, timeout))
        time.sleep(0.0005)
    return (time.monotonic() - start) * 1000


def keytosize(window, size, names):
    x, display = xlib()
    fake, keycode = xtest(x, display)
    codes = [keycode(name) for name in names]
    x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p] + [ctypes.c_void_p] * 6
    want = tuple(int(v) for v in size.split("x"))

    def hassize():
        root = ctypes.c_ulong()
        at, at2 = ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        x.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(at), ctypes.byref(at2),
                       ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth))
        return (w.value, h.value) == want

    for code in codes[:-1]:
        fake(display, code, 1, 0)
    x.XSync(display, 0)
    start = time.monotonic()
    fake(display, codes[-1], 1, 0)
    x.XSync(display, 0)
    took = waitfor(start, hassize, "the window did not become " + size)
    for code in reversed(codes):
        fake(display, code, 0, 0)
    x.XSync(display, 0)
    x.XCloseDisplay(display)
    return took


def ended(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] in "ZX"
    except (FileNotFoundError, ProcessLookupError):
        return True


def numlock():
    x, display = xlib()
    root, child = ctypes.c_ulong(), ctypes.c_ulong()
    ints = [ctypes.c_int() for _ in range(4)]
    mask = ctypes.c_uint()
    x.XQueryPointer(display, x.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(child),
                    *[ctypes.byref(i) for i in ints], ctypes.byref(mask))
    x.XCloseDisplay(display)
    return bool(mask.value & (1 << 4))  # Mod2, where NumLock sits


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def windowproperty(window, name, kind):
    """The items of a window property: bytes for 8-bit ones, a list of
    numbers for 32-bit ones."""
    x, display = xlib()
    ignore = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
    x.XSetErrorHandler(ignore)  # a window gone has no properties
    x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                     ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x.XFree.argtypes = [ctypes.c_void_p]
    actual, fmt, count, after, data = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    x.XGetWindowProperty(display, window, x.XInternAtom(display, name.encode(), 0), 0, 1 << 24, 0,
                         x.XInternAtom(display, kind.encode(), 0), ctypes.byref(actual), ctypes.byref(fmt),
                         ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
    if not data.value:
        items = b"" if kind == "UTF8_STRING" else []
    elif fmt.value == 8:
        items = ctypes.string_at(data.value, count.value)
    else:  # 32-bit items come as longs
        items = list((ctypes.c_ulong * count.value).from_address(data.value))
    if data.value:
        x.XFree(data)
    x.XCloseDisplay(display)
    return items


def icons(window):
    """The window's icons as (size, rows of palette indices as hex digits)."""
    values, found = windowproperty(window, "_NET_WM_ICON", "CARDINAL"), []
    while len(values) >= 2:
        w, h = values[0], values[1]
        pixels = values[2:2 + w * h]
        rows = []
        for y in range(h):
            row = ""
            for v in pixels[y * w:(y + 1) * w]:
                row += "%x" % nearest(((v >> 16) & 255, (v >> 8) & 255, v & 255))
            rows.append(row)
        found.append(("%dx%d" % (w, h), rows))
        values = values[2 + w * h:]
    return found


def sendclose(x, display, window):
    """Sends WM_DELETE_WINDOW, the close request of the window's title bar."""
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = window
    event.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.data[1] = 0  # CurrentTime
    x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x.XFlush(display)


def close(window):
    x, display = xlib()
    sendclose(x, display, window)
    x.XCloseDisplay(display)


def closetoexit(window, pid):
    x, display = xlib()
    x.XInternAtom(display, b"WM_PROTOCOLS", 0)  # asked before the clock starts
    x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    start = time.monotonic()
    sendclose(x, display, window)
    took = waitfor(start, lambda: ended(pid), "the game did not end")
    x.XCloseDisplay(display)
    return took


# ------------------------------------------------------------------ main

def main(argv):
    global INTEGER
    args, window, geometry = [], None, None
    i = 0
    while i < len(argv):
        if argv[i] == "--window":
            window = argv[i + 1]
            i += 2
        elif argv[i] == "--integer":
            INTEGER = True
            i += 1
        elif argv[i] == "--windowshot":
            geometry = "window"
            i += 1
        else:
            args.append(argv[i])
            i += 1
    if args[0] == "numlock":
        print("on" if numlock() else "off")
        return 0
    if args[0] == "opening":
        where = watchopening(window, float(args[1]) if len(args) > 1 else 10, args[2] if len(args) > 2 else None)
        if not where:
            print("the opening explosions were not seen coming and going")
            return 1
        print(" ".join("%s=%s" % kv for kv in plan(where).items()),
              "P1AT=%d,%d P2AT=%d,%d" % (where[12] + where[9]))
        return 0
    if args[0] == "seeded":
        first, second = seeded(int(args[1]))[:2]
        print(" ".join("%s=%s" % kv for kv in plan({12: first, 9: second}).items()),
              "P1AT=%d,%d P2AT=%d,%d" % (first + second))
        return 0
    if args[0] == "blink":
        on, off = watchcursor(window, int(args[1]), int(args[2]))
        print("on=%d off=%d" % (on, off))
        return 0 if on else 1
    if args[0] == "press":
        press(args[1:])
        return 0
    if args[0] == "close":
        close(int(args[1], 0))
        return 0
    if args[0] == "keytosize":
        print("%.1f" % keytosize(int(args[1], 0), args[2], args[3:]))
        return 0
    if args[0] == "closetoexit":
        print("%.1f" % closetoexit(int(args[1], 0), int(args[2])))
        return 0
    if args[0] == "title":
        sys.stdout.buffer.write(windowproperty(int(args[1], 0), "_NET_WM_NAME", "UTF8_STRING") + b"\n")
        return 0
    if args[0] == "icon":
        for size, rows in icons(int(args[1], 0)):
            print(size)
            print("\n".join(rows))
        return 0
    command, image, rest = args[0], args[1], args[2:]
    picture = readpicture(image)
    if command == "size":
        print("%dx%d" % (picture.width, picture.height))
        return 0
    if geometry:
        geometry = (0, 0, picture.width, picture.height)
    screen = Screen(picture, window, geometry)
    if command == "bars":
        return 0 if blackbars(picture, window) else 1
    if command == "text":
        print("\n".join(textlines(screen, loadfont())))
        return 0
    if command == "hastext":
        lines = textlines(screen, loadfont())
        missing = [s for s in rest if not any(s in line for line in lines)]
        if missing:
            print("not on the screen: %r\n%s" % (missing, "\n".join(lines)))
            return 1
        return 0
    if command == "cursor":
        return 0 if hascursor(screen, loadfont(), int(rest[0]), int(rest[1])) else 1
    if command == "arena":
        f = figures(arena(screen))
        print(" ".join("%s=%s" % (k, ("%.3f" % v) if isinstance(v, float) else v)
                       for k, v in f.items() if not k.startswith(("hrun", "vrun", "count")) or f[k]))
        failed = [e for e in rest if not check(f, e)]
        if failed:
            print("failed: " + " ".join(failed))
            return 1
        return 0
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
