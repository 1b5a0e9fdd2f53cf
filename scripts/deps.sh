# Installs the Debian packages that are missing, as root or with sudo.
# Sourced by play.sh and test.sh: need_packages PACKAGE...
need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local run=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      run=(sudo)
    else
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Install them as root (apt-get install ${missing[*]}) or install sudo." >&2
      return 1
    fi
  fi
  "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
  "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building the game needs.
BUILD_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libx11-dev libxext-dev libpng-dev zlib1g-dev console-setup-linux)
# The GIF export.
BUILD_PACKAGES+=(libgif-dev)
# Play across machines.
BUILD_PACKAGES+=(libenet-dev)
# What the tests, the benchmarks, the fuzzer and the window tests need besides.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xdotool x11-utils imagemagick evilwm python3 time)
# The installed desktop entries and record type, checked as a desktop reads them.
TEST_PACKAGES+=(desktop-file-utils shared-mime-info libglib2.0-bin)
# SDL2_gfx for the drawing benchmarks' side by side, valgrind for bench/measure.py.
TEST_PACKAGES+=(libsdl2-gfx-dev valgrind)

njobs() { nproc 2>/dev/null || echo 2; }
