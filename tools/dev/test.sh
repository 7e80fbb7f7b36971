#!/usr/bin/env bash
# Builds everything and runs all tests headless.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing_packages
build_all
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
