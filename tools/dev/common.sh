# Shared by run-demo.sh and test.sh: installs the Debian packages the build
# needs (only those missing) and builds everything into ./build.
set -euo pipefail

PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-pdf-dev libqt6pdf6 mdbtools-dev mdbtools
          libglib2.0-dev libsqlite3-dev libfontconfig-dev fonts-dejavu-core xvfb xauth x11-utils libpoppler-qt6-dev
          librsvg2-bin desktop-file-utils appstream)

install_missing_packages() {
    local missing=()
    for p in "${PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q
        apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
}

build_all() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build --parallel "$(nproc)"
}

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
