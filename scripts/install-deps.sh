#!/usr/bin/env bash
# Installs every Debian package the project builds or tests with. Safe to run again.
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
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
  # real hosts that scan the built plug-in library
  ardour
)
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${PKGS[@]}"
