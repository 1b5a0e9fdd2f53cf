#!/usr/bin/env bash
# The icon set: dist/icons/make.py draws exactly the files in the tree (so
# they stay reproducible from it), each PNG is the size its folder names,
# small, in the game's 16 colours, and an install puts them where the
# desktop looks for the icon that the desktop entry names.
set -euo pipefail
QUARV=$(readlink -f "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quarv-icons.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

python3 "$ROOT/dist/icons/make.py" "$WORK/made"
for size in 16 32 48 64 128 256; do
  png=hicolor/${size}x${size}/apps/quarv.png
  cmp -s "$WORK/made/$png" "$ROOT/dist/icons/$png" || fail "dist/icons/$png is not what make.py draws"
  python3 - "$ROOT/dist/icons/$png" "$size" "$HERE/../sdl/screen.py" <<'PY' || fail "$png"
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[3])))
import screen
path, size = sys.argv[1], int(sys.argv[2])
p = screen.readpicture(path)
if (p.width, p.height) != (size, size):
    sys.exit("%s is %dx%d" % (path, p.width, p.height))
if os.path.getsize(path) > 4096:
    sys.exit("%s is %d bytes" % (path, os.path.getsize(path)))
colours = {p.at(x, y) for x in range(size) for y in range(size)}
if not colours <= set(screen.PALETTE) or len(colours) < 4:
    sys.exit("%s has colours %s" % (path, sorted(colours)))
PY
done
cmp -s "$WORK/made/quarv.svg" "$ROOT/dist/icons/quarv.svg" || fail "dist/icons/quarv.svg is not what make.py draws"
cmp -s "$WORK/made/icon.h" "$ROOT/platform/sdl/icon.h" || fail "platform/sdl/icon.h is not what make.py draws"
grep -qx "Icon=quarv" "$ROOT/dist/quarv.desktop" || fail "the desktop entry does not name the icon quarv"

# Installed where the desktop looks.
BUILD=$(dirname "$QUARV")
cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
for size in 16 32 48 64 128 256; do
  [ -s "$WORK/prefix/share/icons/hicolor/${size}x${size}/apps/quarv.png" ] || fail "no ${size}x${size} icon installed"
done
[ -s "$WORK/prefix/share/icons/hicolor/scalable/apps/quarv.svg" ] || fail "no scalable icon installed"
[ -s "$WORK/prefix/share/applications/quarv.desktop" ] || fail "no desktop entry installed"
echo "window_icons: ok"
