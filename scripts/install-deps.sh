#!/usr/bin/env bash
# Installs every Debian package the project builds or tests with. Safe to run again.
#   --tests  only the packages some tests load (third-party plug-ins, a window manager), each
#            only when missing; scripts/test.sh runs it before every build, so it is quick when
#            present.
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
TEST_PKGS=(
  # VST3 bundles with a controller class of their own, loaded by zn-host's tests
  zam-plugins
  # a real window manager on Xvfb: the menus', pop-ups' and self-captioned windows' tests
  openbox
)
if [ "${1:-}" = "--tests" ]; then
  missing=()
  for pkg in "${TEST_PKGS[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && exit 0
  # The package lists are read again only when the ones at hand do not know the package.
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" ||
    { $SUDO apt-get update -q && $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"; }
  exit 0
fi
PKGS=(
  # toolchain
  build-essential g++ cmake ninja-build ccache pkg-config git
  clang libfuzzer-14-dev libclang-rt-14-dev
  # test and benchmark frameworks
  libgtest-dev libgmock-dev libbenchmark-dev
  # libraries we call
  zlib1g-dev libbz2-dev libfreetype-dev libpng-dev libjpeg62-turbo-dev
  libflac-dev libmad0-dev libfftw3-dev libsndfile1-dev
  # reference tools the tests check against
  python3 python3-numpy python3-scipy sox libsox-fmt-all flac lame imagemagick bzip2 coreutils
  # independent rasterisers and picture tools of the drawing tests, the display they run on
  python3-cairo python3-pil xvfb
  # the X11 window system: its libraries, and real input, captures, clipboard and resources under Xvfb
  libx11-dev libxcursor-dev libxext-dev libxcb1-dev xdotool x11-apps x11-utils xclip x11-xserver-utils
  # the cursor the server shows, read back by the pointer tests
  libxfixes-dev
  # OpenGL presentation: EGL, GLX and GLU, and Mesa's drivers (llvmpipe), which
  # --no-install-recommends would leave out; OSMesa where EGL cannot be had
  libegl-dev libgl-dev libegl-mesa0 libglx-mesa0 libgl1-mesa-dri libosmesa6-dev libglu1-mesa-dev
  # fonts the text tests render, and the glyph reference they are checked against
  fonts-roboto fonts-roboto-unhinted fonts-dejavu-core python3-freetype
  # peers of the drawing benchmarks
  libpixman-1-dev libcairo2-dev
  # real hosts that scan the built plug-in library
  ardour
)
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${PKGS[@]}"
