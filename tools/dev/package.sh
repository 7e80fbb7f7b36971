#!/usr/bin/env bash
# Builds the Debian package of the viewer and the disc tool into ./build:
#
#   tools/dev/package.sh        ->  build/skyrell-viewer_VERSION_ARCH.deb
#
# Install it with: apt-get install ./build/skyrell-viewer_*.deb
# Its run-time dependencies are worked out from the binaries (dpkg-shlibdeps).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing_packages dpkg-dev file
build_all
cd build
cpack -G DEB
ls -l ./*.deb
